// The process-wide loggers by name: "Global", which every part of the system
// writes to, and "cmdline", the command line's own messages.
#pragma once

#include <string_view>

#include "ULogger.h"

class TLog {
 public:
  // The logger of that name (compared without regard to case), created on
  // first request and kept until the program ends.
  static TLogger& GetLogger(std::string_view name);
  static TLogger& GlobalLogger() { return GetLogger("Global"); }
};

// A debug line a + b to the global logger; the text is put together only
// when the logger takes debug lines.
void LogDebug(std::string_view a, std::string_view b = {});
