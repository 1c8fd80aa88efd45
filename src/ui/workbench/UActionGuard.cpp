#include "UActionGuard.h"

#include "UAppHooks.h"
#include "UException.h"

// Answers true when body returns normally. EAbort answers false silently, and any other
// std::exception goes to the application handler first.
bool TActionGuard::Run(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const EAbort&) {
    return false;  // a silent abort is not reported
  } catch (const std::exception& e) {
    TAppHooks::HandleUnhandledException(e);
    return false;
  }
}
