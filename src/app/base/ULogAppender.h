// A log sink: receives the lines of the loggers it is added to, from its
// minimum level up.
#pragma once

#include <string>
#include <string_view>

#include "UObject.h"

enum TLogLevel : int { llDebug = 0, llInfo = 1, llWarn = 2, llError = 3, llFatal = 4 };

// "[debug]\t", "[info]\t", "[warn]\t", "[error]\t", "[fatal]\t".
const char* LogLevelTag(TLogLevel level);

// The current local time as "yyyy-mm-dd hh:mm:ss:zzz".
std::string LogTimeText();

class TLogAppender : public TObject {
 public:
  // A new sink takes every level.
  TLogLevel Level = llDebug;

  // Receives the tagged text of one log call.
  virtual void Append(std::string_view text) = 0;

  void SetLevelDebug() { Level = llDebug; }
  void SetLevelInfo() { Level = llInfo; }
  void SetLevelError() { Level = llError; }
};
