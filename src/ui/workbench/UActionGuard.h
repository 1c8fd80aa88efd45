// Runs the body of a window event (button, menu, action) so that a failure
// reaches the application's exception handling instead of unwinding through
// the window system.
#pragma once

#include <functional>

class TActionGuard {
 public:
  // Runs body; an exception it raises goes to
  // TAppHooks::HandleUnhandledException (a silent abort goes nowhere).
  // Answers true when body returned normally.
  static bool Run(const std::function<void()>& body);
};
