/*
 * Turns one logger line into one standard-error line, flushed at once, with the program name first
 * and the level tag rewritten.
 */
#include "UStderrLogAppender.h"

std::string TStderrLogAppender::Untag(std::string_view text) {
  if (text.size() < 3 || text.front() != '[') return std::string(text);
  size_t close = text.find("]\t");
  if (close == std::string_view::npos) return std::string(text);
  // For "[error]\tdisk full" close is 6, so substr(1, 5) gives "error" and the text resumes after
  // the tab.
  return std::string(text.substr(1, close - 1)) + ": " + std::string(text.substr(close + 2));
}

void TStderrLogAppender::Append(std::string_view text) {
  std::string line = FProgram + ": " + Untag(text);
  // Multi-line messages (a failing statement with its SQL) keep their lines.
  for (char& c : line)
    if (c == '\r') c = ' ';
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), FStream);
  std::fflush(FStream);
}
