/*
 * Writes log lines only when a log file name is set; with none, both output calls do nothing.
 */
#include "UOutputer.h"

#include "UFileLogAppender.h"

void TOutputer::Output(const std::string& text) {
  if (!FLogFile.empty()) AppendLogLine(FLogFile, text);
}

void TOutputer::OutputLines(const std::vector<std::string>& lines) {
  if (FLogFile.empty() || lines.empty()) return;
  // Views over the lines for AppendLogLines; they point into lines, which lives until the call
  // returns.
  std::vector<std::string_view> texts(lines.begin(), lines.end());
  AppendLogLines(FLogFile, texts.data(), texts.size());
}
