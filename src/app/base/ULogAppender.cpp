/*
 * Formats the level tags and time stamps that loggers and sinks put before their lines.
 */
#include "ULogAppender.h"

#include <chrono>
#include <cstdio>
#include <ctime>

const char* LogLevelTag(TLogLevel level) {
  switch (level) {
    case llDebug:
      return "[debug]\t";
    case llInfo:
      return "[info]\t";
    case llWarn:
      return "[warn]\t";
    case llError:
      return "[error]\t";
    case llFatal:
      return "[fatal]\t";
  }
  // Reached only for a value outside the enum, which gets no tag.
  return "";
}

std::string LogTimeText() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t secs = system_clock::to_time_t(now);
  // The milliseconds within the current second, which to_time_t drops.
  int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d:%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}
