// The texts of "--help" (and "-h") and "--version": what a user reads
// before the first run. Both go to standard output and end the run with
// exit code 0.
#pragma once

#include <string>

#include "UStringList.h"

class TCmdLineUsage {
 public:
  enum TRequest { urNone, urHelp, urVersion };

  // urHelp when some argument is "--help" or "-h", urVersion when some
  // argument is "--version" (help wins when both are given), else urNone.
  static TRequest Requested(const TStringList& args);
  // The parameters with one example each; exeName is the program's name.
  static std::string HelpText(const std::string& exeName);
  // exeName + " " + the version number.
  static std::string VersionText(const std::string& exeName);
  static const char* Version();
};
