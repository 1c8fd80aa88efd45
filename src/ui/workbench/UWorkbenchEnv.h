// What the application object tells the main window about itself, without
// the window library's types.
#pragma once

#include <functional>
#include <string>

class TBatchFileCreator;
class TWizardStarter;

struct TWorkbenchEnv {
  std::string Title = "Tabulo";
  // "exception.log" in the program's per-user data folder; empty when the
  // program keeps none.
  std::string ExceptionFileName;
  // The texts of "Database Information": "DB Type: ..." and "Version: ..."
  // of each side while it is connected, else empty.
  std::function<std::string()> SourceDBInfo;
  std::function<std::string()> DestDBInfo;
  // The application's batch file creator (not owned); without one the
  // window makes its own over the process-wide logon settings.
  TBatchFileCreator* BatchFileCreator = nullptr;
  // The copy wizards (not owned); without them the wizard and open-session
  // actions say that this build has none.
  TWizardStarter* Wizards = nullptr;
};
