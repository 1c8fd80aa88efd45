#include "UBatchOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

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

bool TBatchOptions::ShellWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == '$' || c == '`') {
      return false;
    } else if (c == '\\') {
      if (++i == line.size()) return false;
      word += line[i];
      inWord = true;
    } else if (c == '\'' || c == '"') {
      const size_t close = line.find(c, i + 1);
      if (close == std::string::npos) return false;
      const std::string quoted = line.substr(i + 1, close - i - 1);
      // Inside double quotes the shell would still expand and unescape.
      if (c == '"' && quoted.find_first_of("$`\\") != std::string::npos) return false;
      word += quoted;
      inWord = true;
      i = close;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return true;
}

bool TBatchOptions::LoadFromScript(const std::string& batchFile) {
  std::string text;
  try {
    text = ReadTextFile(batchFile);
  } catch (const Exception&) {
    return false;  // a script that is gone or unreadable is simply not ours
  }
  for (const std::string& line : Split(text, '\n')) {
    std::vector<std::string> words;
    if (!ShellWords(line, words) || words.size() != 3) continue;
    const size_t keyEnd = words[1].find('=');
    if (keyEnd == std::string::npos || words[2].rfind("logfile=", 0) != 0) continue;
    Program = words[0];
    Key = words[1].substr(0, keyEnd);
    SessionFile = words[1].substr(keyEnd + 1);
    LogFile = words[2].substr(8);
    BatchFile = batchFile;
    return true;
  }
  return false;
}
