#include "UOutputer.h"

#include <cmath>
#include <cstdio>

#include "UFileLogAppender.h"

void TOutputer::Output(const std::string& text) {
  if (!FLogFile.empty()) AppendLogLine(FLogFile, text);
}

std::string TOutputer::FormatElapsed(double milliseconds) {
  if (!(milliseconds > 0)) milliseconds = 0;
  const auto total = static_cast<long long>(milliseconds);
  const long long hours = total / 3600000;
  const long long minutes = (total % 3600000) / 60000;
  const double restMs = milliseconds - double(hours * 3600000 + minutes * 60000);
  // nearbyint rounds halves to even in the default rounding mode.
  const long long seconds = static_cast<long long>(std::nearbyint(restMs / 1000.0));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
  return buf;
}
