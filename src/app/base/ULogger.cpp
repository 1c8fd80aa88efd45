/*
 * Keeps a list of sinks it does not own and sends each line to every sink whose Level is at or
 * below the line's level.
 */
#include "ULogger.h"

#include <algorithm>

void TLogger::AddAppender(TLogAppender* appender) {
  // Null is ignored. A sink added twice receives each line twice, and one RemoveAppender drops
  // both entries.
  if (appender) FAppenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
  FAppenders.erase(std::remove(FAppenders.begin(), FAppenders.end(), appender), FAppenders.end());
}

bool TLogger::IsEnabled(TLogLevel level) const {
  return std::any_of(FAppenders.begin(), FAppenders.end(),
                     [level](const TLogAppender* a) { return level >= a->Level; });
}

void TLogger::Log(TLogLevel level, std::string_view text) {
  if (!IsEnabled(level)) return;
  std::string line = LogLevelTag(level);
  line += text;
  // A sink may remove itself while appending; iterate over a copy.
  const std::vector<TLogAppender*> sinks = FAppenders;
  for (TLogAppender* a : sinks)
    if (level >= a->Level) a->Append(line);
}
