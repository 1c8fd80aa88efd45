#include "UOutputer.h"

#include "UFileLogAppender.h"

void TOutputer::Output(const std::string& text) {
  if (!FLogFile.empty()) AppendLogLine(FLogFile, text);
}
