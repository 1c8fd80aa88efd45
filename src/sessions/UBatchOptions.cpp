#include "UBatchOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "UException.h"
#include "UFileUtils.h"

TBatchOptions::TBatchOptions() : Program(RunningProgram()) {}

bool TBatchOptions::Validate() {
  if (SessionFile.empty())
    ErrorMessage = "Please enter sessoin file name.";
  else if (LogFile.empty())
    ErrorMessage = "Please enter log file name.";
  else if (BatchFile.empty())
    ErrorMessage = "Please enter batch file name.";
  else
    return true;
  return false;
}

std::string TBatchOptions::BatchLine() const {
  return ShellQuote(Program) + "  " + Key + "=" + ShellQuote(SessionFile) +
         " logfile=" + ShellQuote(LogFile);
}

void TBatchOptions::WriteScript() const {
  AtomicWriteFile(BatchFile, "#!/bin/sh\n" + BatchLine() + "\n");
  if (::chmod(BatchFile.c_str(), S_IRWXU) != 0)
    throw Exception("Cannot create \"" + BatchFile + "\". " + std::strerror(errno));
}

namespace {

std::string WithExtension(const std::string& file, const std::string& ext) {
  const size_t slash = file.find_last_of('/');
  const size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + ext;
  return file.substr(0, dot) + ext;
}

}  // namespace

std::string TBatchOptions::DeriveLogFile(const std::string& sessionFile) {
  return WithExtension(sessionFile, ".log");
}

std::string TBatchOptions::DeriveBatchFile(const std::string& sessionFile) {
  return WithExtension(sessionFile, ".sh");
}

std::string TBatchOptions::ShellQuote(const std::string& value) {
  if (value.find_first_of("$`\\\"\n") == std::string::npos) return "\"" + value + "\"";
  std::string out = "'";
  for (char c : value) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string TBatchOptions::RunningProgram() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}
