// Arguments of the process.
#pragma once

#include <string>

// The command-line arguments of the process, as the program received them.
class TProcessArgs {
 public:
  static void Set(int argc, const char* const* argv);
  // Number of arguments after the program name.
  static int ParamCount();
  // Argument i; 0 is the program as started. Empty when out of range.
  static std::string ParamStr(int i);
};
