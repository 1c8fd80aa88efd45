// Collects every line of the global logger while in scope.
#pragma once

#include <string>

#include "ULog.h"
#include "UMemoryLogAppender.h"

class LogCapture {
 public:
  LogCapture() { TLog::GlobalLogger().AddAppender(&Sink_); }
  ~LogCapture() { TLog::GlobalLogger().RemoveAppender(&Sink_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& Text() const { return Sink_.GetText(); }

 private:
  TMemoryLogAppender Sink_;
};
