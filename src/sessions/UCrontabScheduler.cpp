#include "UCrontabScheduler.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "UBatchOptions.h"
#include "UException.h"
#include "UStrUtils.h"

namespace {

bool IsFieldChar(char c) {
  return (c >= '0' && c <= '9') || c == '*' || c == ',' || c == '-' || c == '/' ||
         (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Undoes the two forms TBatchOptions::ShellQuote writes.
std::string Unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return text.substr(1, text.size() - 2);
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
    return ReplaceAll(text.substr(1, text.size() - 2), "'\\''", "'");
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (const std::string& w : Split(text, ' '))
    if (!w.empty()) words.push_back(w);
  return words;
}

}  // namespace

bool TCrontabScheduler::IsValidSchedule(const std::string& schedule) {
  static const char* const kWords[] = {"@reboot", "@yearly", "@annually", "@monthly",
                                       "@weekly", "@daily",  "@midnight", "@hourly"};
  const std::vector<std::string> fields = Words(schedule);
  if (fields.size() == 1) {
    for (const char* w : kWords)
      if (fields[0] == w) return true;
    return false;
  }
  if (fields.size() != 5) return false;
  for (const std::string& f : fields)
    for (char c : f)
      if (!IsFieldChar(c)) return false;
  return schedule.find_first_of("\r\n\t") == std::string::npos;
}

std::string TCrontabScheduler::FormatLine(const TTask& task) {
  if (!IsValidSchedule(task.Schedule)) throw Exception("Invalid schedule: " + task.Schedule);
  if (task.Script.empty() || task.Script.find_first_of("\r\n") != std::string::npos)
    throw Exception("Invalid batch file name: " + task.Script);
  const std::string command = ReplaceAll(TBatchOptions::ShellQuote(task.Script), "%", "\\%");
  return Join(Words(task.Schedule), " ") + " " + command + kMarker;
}

bool TCrontabScheduler::ParseLine(const std::string& line, TTask& task) {
  const std::string marker = kMarker;
  if (line.size() <= marker.size() ||
      line.compare(line.size() - marker.size(), marker.size(), marker) != 0)
    return false;
  const std::string body = Trim(line.substr(0, line.size() - marker.size()));
  const int fieldCount = !body.empty() && body[0] == '@' ? 1 : 5;
  size_t pos = 0;
  for (int i = 0; i < fieldCount; ++i) {
    pos = body.find_first_not_of(' ', pos);
    pos = pos == std::string::npos ? pos : body.find(' ', pos);
    if (pos == std::string::npos) return false;
  }
  task.Schedule = Join(Words(body.substr(0, pos)), " ");
  task.Script = Unquote(ReplaceAll(Trim(body.substr(pos)), "\\%", "%"));
  return true;
}

std::vector<std::string> TCrontabScheduler::ReadTable() const {
  const std::string command = TBatchOptions::ShellQuote(CrontabCommand) + " -l 2>/dev/null";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) throw Exception("Cannot run " + CrontabCommand);
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  // "crontab -l" fails for a user who has no table yet: that is an empty one.
  ::pclose(p);
  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

void TCrontabScheduler::WriteTable(const std::vector<std::string>& lines) const {
  const std::string command = TBatchOptions::ShellQuote(CrontabCommand) + " -";
  std::FILE* p = ::popen(command.c_str(), "w");
  if (!p) throw Exception("Cannot run " + CrontabCommand);
  for (const std::string& line : lines) {
    std::fputs(line.c_str(), p);
    std::fputc('\n', p);
  }
  const int status = ::pclose(p);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception("Cannot write the crontab through " + CrontabCommand);
}

std::vector<TCrontabScheduler::TTask> TCrontabScheduler::List() const {
  std::vector<TTask> tasks;
  for (const std::string& line : ReadTable())
    if (TTask t; ParseLine(line, t)) tasks.push_back(t);
  return tasks;
}

void TCrontabScheduler::Add(const TTask& task) {
  const std::string line = FormatLine(task);
  std::vector<std::string> lines = ReadTable();
  lines.push_back(line);
  WriteTable(lines);
}

int TCrontabScheduler::Remove(const std::string& script) {
  std::vector<std::string> kept;
  int removed = 0;
  for (const std::string& line : ReadTable()) {
    if (TTask t; ParseLine(line, t) && t.Script == script) {
      ++removed;
      continue;
    }
    kept.push_back(line);
  }
  if (removed > 0) WriteTable(kept);
  return removed;
}

void TCrontabScheduler::Edit(const TTask& task) {
  const std::string replacement = FormatLine(task);
  std::vector<std::string> lines = ReadTable();
  for (std::string& line : lines)
    if (TTask t; ParseLine(line, t) && t.Script == task.Script) line = replacement;
  WriteTable(lines);
}

int TCrontabScheduler::Run(const std::string& script) const {
  const std::string command = "/bin/sh " + TBatchOptions::ShellQuote(script);
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
