// A named logger: passes each line to its sinks, in the order they were
// added, that take the line's level. The logger does not own its sinks; an
// owner removes its sink before freeing it. Used from the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ULogAppender.h"

class TLogger : public TObject {
 public:
  explicit TLogger(std::string name) : FName(std::move(name)) {}
  const std::string& Name() const { return FName; }

  void AddAppender(TLogAppender* appender);
  void RemoveAppender(TLogAppender* appender);

  // True when some sink takes lines of level. Hot paths test this before
  // they build the text of a line.
  bool IsEnabled(TLogLevel level) const;

  // Each sink with Level <= level receives LogLevelTag(level) + text.
  void Log(TLogLevel level, std::string_view text);
  void Debug(std::string_view text) { Log(llDebug, text); }
  void Info(std::string_view text) { Log(llInfo, text); }
  void Warn(std::string_view text) { Log(llWarn, text); }
  void Error(std::string_view text) { Log(llError, text); }
  void Fatal(std::string_view text) { Log(llFatal, text); }

 private:
  std::string FName;
  std::vector<TLogAppender*> FAppenders;
};
