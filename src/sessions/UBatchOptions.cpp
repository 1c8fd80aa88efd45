/*
 * Checks the names a batch script needs, writes the script as a one-line shell command and reads
 * such a line back. ShellQuote writes each value so that ShellWords, which understands only plain
 * quoting, can split it again, and LoadFromScript relies on that. WriteScript keeps a .bak copy
 * before replacing different content.
 */
#include "UBatchOptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "UException.h"
#include "UFileUtils.h"
#include "USessionFile.h"
#include "UStrUtils.h"

// Program defaults to the running executable's path, or is empty when that cannot be read.
TBatchOptions::TBatchOptions() : Program(RunningProgram()) {}

namespace {

// Two names of one file: the same path once links and ".." are resolved,
// or, for files that exist, the same file on disk.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Existing files are compared on disk, so a symlink or hard link to the session file counts as
  // the same file.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  // Otherwise both paths are made absolute and normalized, resolving links in the parts that
  // exist, and then compared as paths.
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return ca == cb;
}

}  // namespace

bool TBatchOptions::Validate() {
  if (SessionFile.empty())
    ErrorMessage = "Please enter sessoin file name.";
  else if (LogFile.empty())
    ErrorMessage = "Please enter log file name.";
  else if (BatchFile.empty())
    ErrorMessage = "Please enter batch file name.";
  else if (!FileExists(SessionFile))
    ErrorMessage = "The session file \"" + SessionFile +
                   "\" does not exist. Save the session first, or choose a saved session file.";
  else if (SameFile(BatchFile, SessionFile))
    ErrorMessage = "The batch file cannot be the session file \"" + SessionFile +
                   "\" that it runs. Choose another name for the batch file.";
  else if (SameFile(LogFile, SessionFile))
    ErrorMessage = "The log file cannot be the session file \"" + SessionFile +
                   "\" that it runs. Choose another name for the log file.";
  else if (SameFile(BatchFile, LogFile))
    ErrorMessage = "The batch file and the log file are both \"" + BatchFile +
                   "\". Choose two different names.";
  else
    return true;
  return false;
}

std::string TBatchOptions::BatchLine() const {
  // Example: program /opt/x, session /s.ini and log /s.log give "/opt/x"  session="/s.ini"
  // logfile="/s.log", which ShellWords splits into exactly three words.
  return ShellQuote(Program) + "  " + Key + "=" + ShellQuote(SessionFile) +
         " logfile=" + ShellQuote(LogFile);
}

std::string TBatchOptions::ScriptText() const { return "#!/bin/sh\n" + BatchLine() + "\n"; }

bool TBatchOptions::ReplacesOtherContent() const {
  if (!FileExists(BatchFile)) return false;
  try {
    // An identical script needs no backup, since rewriting it changes nothing.
    return ReadTextFile(BatchFile) != ScriptText();
  } catch (const Exception&) {
    return true;  // a file that cannot be read is still a file to replace
  }
}

void TBatchOptions::WriteScript() const {
  // The backup must succeed before the write, so a failed copy leaves the old content untouched.
  if (ReplacesOtherContent() && !TSessionFile::Backup(BatchFile))
    throw Exception("Cannot keep a copy of \"" + BatchFile + "\" as \"" + BatchFile +
                    ".bak\", so it was not replaced. Choose another name for the batch file.");
  AtomicWriteFile(BatchFile, ScriptText());
  // S_IRWXU alone gives the owner read, write and execute and clears every other permission bit.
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
  // When none of $, backquote, backslash, double quote or newline is present, double quotes keep
  // the value literal. Example: a$b is instead written as 'a$b'.
  if (value.find_first_of("$`\\\"\n") == std::string::npos) return "\"" + value + "\"";
  std::string out = "'";
  for (char c : value) {
    // It's becomes 'It'\''s': the quote is closed, an escaped quote is added, and the quote is
    // reopened.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string TBatchOptions::RunningProgram() {
  char buf[4096];
  // readlink does not end the buffer with a null, so the length n is used; -1 on failure yields an
  // empty string.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool TBatchOptions::ShellWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A run of blanks yields no empty words, because inWord is already false after the first
    // blank.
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
      // Text between quotes is taken literally up to the next matching quote, which is how
      // 'It'\''s' reads back as It's.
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
    // The "#!/bin/sh" line yields no words and is skipped; only a line of exactly program,
    // key=value and logfile=value is taken.
    if (!ShellWords(line, words) || words.size() != 3) continue;
    const size_t keyEnd = words[1].find('=');
    if (keyEnd == std::string::npos || words[2].rfind("logfile=", 0) != 0) continue;
    Program = words[0];
    Key = words[1].substr(0, keyEnd);
    SessionFile = words[1].substr(keyEnd + 1);
    // 8 is the length of "logfile=".
    LogFile = words[2].substr(8);
    BatchFile = batchFile;
    return true;
  }
  return false;
}
