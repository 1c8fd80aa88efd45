// Program entry: no argument opens the main window; a lone path of a
// session file opens the main window with that session (what a file
// manager passes on a double-click); any other argument runs the command
// line without a display (TStartRequest decides).
#include <cstdio>

#include "UAppConfig.h"
#include "UCmdLineOutcome.h"
#include "UCoreDumps.h"
#include "UException.h"
#include "UProcessArgs.h"
#include "URegisterClasses.h"
#include "UTabulo.h"

int main(int argc, char** argv) {
  TProcessArgs::Set(argc, argv);
  RegisterAllClasses();
  TAppConfig::Load();
  // Before any logon: a core file would hold the passwords of the run.
  TCoreDumps::Apply(TAppConfig::Current().AllowCoreDumps);
  try {
    TTabulo::Instance().Run();
  } catch (const EAbort&) {
    return 1;  // the start was stopped; its message was already reported
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // Window mode always ends with 0; the command line sets the code of its run.
  return TCmdLineOutcome::ProcessExitCode();
}
