/*
 * Keeps scheduled batch runs as marked lines of the user's crontab by piping the whole table
 * through the configured crontab command: ReadTable runs it with "-l", and WriteTable feeds it the
 * full new table with "-". Every change reads the table, edits the list of lines in memory and
 * writes it all back, so lines without the marker pass through untouched and in their order.
 * FormatLine and ParseLine turn a task into a line and back. List, TaskOf and ScheduleOf only
 * read; the changing methods build and validate any new line before reading, and write only after
 * a successful read.
 */
#include "UCrontabScheduler.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "UAppConfig.h"
#include "UBatchOptions.h"
#include "UCronSchedule.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

TCrontabScheduler::TCrontabScheduler() : CrontabCommand(TAppConfig::Current().CrontabCommand) {}

// A name with a slash is checked as a path as it stands. A bare name is looked up in each PATH
// directory, where an empty entry means the current directory and a missing PATH means
// /usr/bin:/bin. Only the right to execute the file is checked.
bool TCrontabScheduler::IsAvailable() const {
  if (CrontabCommand.empty()) return false;
  if (CrontabCommand.find('/') != std::string::npos)
    return ::access(CrontabCommand.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  for (const std::string& dir : Split(path ? path : "/usr/bin:/bin", ':')) {
    const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + CrontabCommand;
    if (::access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string TCrontabScheduler::MissingCommandMessage() const {
  return "Scheduled tasks are kept in your crontab, but the command \"" + CrontabCommand +
         "\" is not installed on this computer. Install the cron package (on Debian and "
         "Ubuntu: sudo apt-get install cron), or name another command under "
         "[Scheduler] CrontabCommand in config.ini, and try again. Nothing was changed.";
}

bool TCrontabScheduler::IsValidSchedule(const std::string& schedule) {
  return TCronSchedule::Check(schedule);
}

// The schedule is written as TCronSchedule normalizes it. "%" is escaped after shell quoting
// because cron turns an unescaped "%" into a line break of the command's input. A line break in
// the name would split the task over two crontab lines, so it is refused.
std::string TCrontabScheduler::FormatLine(const TTask& task) {
  if (!IsValidSchedule(task.Schedule)) throw Exception("Invalid schedule: " + task.Schedule);
  if (task.Script.empty() || task.Script.find_first_of("\r\n") != std::string::npos)
    throw Exception("Invalid batch file name: " + task.Script);
  const std::string command = ReplaceAll(TBatchOptions::ShellQuote(task.Script), "%", "\\%");
  return (task.Enabled ? "" : "#") + TCronSchedule(task.Schedule).Text() + " " + command + kMarker;
}

bool TCrontabScheduler::ParseLine(const std::string& line, TTask& task) {
  const std::string marker = kMarker;
  // The line must be longer than the marker, so a line that is only the marker is not a task.
  if (line.size() <= marker.size() ||
      line.compare(line.size() - marker.size(), marker.size(), marker) != 0)
    return false;
  std::string body = Trim(line.substr(0, line.size() - marker.size()));
  // A line the user commented out is the same task, disabled.
  const bool enabled = body.empty() || body[0] != '#';
  if (!enabled) body = Trim(body.substr(1));
  // An "@" word is one field, otherwise there are five. Example: for "30 2 * * 1-5 '/x/a.sh'" the
  // loop skips each run of spaces and stops at the space after each field, leaving pos on the
  // space after "1-5". Only spaces separate fields here, and a line with too few fields is not a
  // task.
  const int fieldCount = !body.empty() && body[0] == '@' ? 1 : 5;
  size_t pos = 0;
  for (int i = 0; i < fieldCount; ++i) {
    pos = body.find_first_not_of(' ', pos);
    pos = pos == std::string::npos ? pos : body.find(' ', pos);
    if (pos == std::string::npos) return false;
  }
  std::vector<std::string> words;
  // The rest, with the "%" escapes undone, must be exactly one shell word, the quoted script; a
  // line with arguments or further commands is not listed.
  if (!TBatchOptions::ShellWords(ReplaceAll(body.substr(pos), "\\%", "%"), words) ||
      words.size() != 1)
    return false;
  // A hand-edited line cron would refuse is still listed, so that it can be
  // deleted.
  task.Schedule = Trim(body.substr(0, pos));
  // Only a valid schedule is normalized; an invalid one is kept as written.
  if (TCronSchedule::Check(task.Schedule)) task.Schedule = TCronSchedule(task.Schedule).Text();
  task.Script = words[0];
  task.Enabled = enabled;
  return true;
}

std::vector<std::string> TCrontabScheduler::ReadTable() const {
  // Standard error goes to a file of our own: it tells a user without a
  // table from a command that failed.
  char errName[] = "/tmp/tabulo-crontab-XXXXXX";
  // mkstemp creates a file under a name of its own. It is closed at once because only the shell's
  // redirection writes to it, and it is removed whatever the outcome.
  const int errFd = ::mkstemp(errName);
  if (errFd < 0) throw Exception("Cannot run " + CrontabCommand + ": " + std::strerror(errno));
  ::close(errFd);
  const std::string command = TBatchOptions::ShellQuote(CrontabCommand) + " -l 2>" +
                              TBatchOptions::ShellQuote(errName);
  std::string text;
  int status = -1;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    status = ::pclose(p);
  }
  std::string errors;
  try {
    errors = Trim(ReadTextFile(errName));
  } catch (const Exception&) {
    // the messages are only for the report below
  }
  ::unlink(errName);
  // status stays -1 when popen itself failed. Exit code 127 is the shell's own code for a command
  // it could not run, so "no crontab" in that case does not count as an empty table.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 127 && ContainsText(errors, "no crontab"))
      return {};
    throw Exception("Cannot read the crontab through " + CrontabCommand +
                    (errors.empty() ? std::string(".") : ": " + errors));
  }
  // The output ends with a newline, so splitting leaves an empty last entry, which is dropped
  // here; a table that is only a blank line then reads as no lines.
  std::vector<std::string> lines = Split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

// The given lines become the whole new table. Each is followed by a newline, the last one
// included, since crontab expects its input to end with one.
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

// Scripts are compared exactly, enabled and disabled lines alike, and the table is not written
// when nothing matched.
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
  FormatLine(task);  // an invalid task raises before the table is read
  std::vector<std::string> lines = ReadTable();
  // Lines keep their place and their own Enabled value; the table is written back even when no
  // line runs task.Script.
  for (std::string& line : lines)
    if (TTask t; ParseLine(line, t) && t.Script == task.Script)
      line = FormatLine({task.Schedule, task.Script, t.Enabled});
  WriteTable(lines);
}

// A script killed by a signal, or a shell that could not be started, answers -1 instead of an exit
// code.
int TCrontabScheduler::Run(const std::string& script) const {
  const std::string command = "/bin/sh " + TBatchOptions::ShellQuote(script);
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void TCrontabScheduler::ChangeFirst(const TTask& task, const TTask* replacement) {
  // The replacement line is built first, so an invalid replacement raises before the table is
  // read. A line matches only when schedule, script and Enabled all equal `task`, with the
  // schedule compared in the normalized form that ParseLine gives.
  const std::string line = replacement ? FormatLine(*replacement) : std::string();
  std::vector<std::string> lines = ReadTable();
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (TTask t; !ParseLine(*it, t) || !(t == task)) continue;
    if (replacement)
      *it = line;
    else
      lines.erase(it);
    // The table is written and the method returns right after the change, so the iterator is never
    // used after erase.
    WriteTable(lines);
    return;
  }
  throw Exception("The task is no longer in the crontab.");
}

void TCrontabScheduler::Replace(const TTask& task, const TTask& replacement) {
  ChangeFirst(task, &replacement);
}

void TCrontabScheduler::RemoveTask(const TTask& task) { ChangeFirst(task, nullptr); }

void TCrontabScheduler::Schedule(const TTask& task) {
  const std::string replacement = FormatLine(task);
  std::vector<std::string> lines;
  bool placed = false;
  // The first marked line of the script is replaced where it stands, taking its enabled state from
  // task, and later ones are dropped; unmarked lines and other scripts' lines keep their order.
  for (const std::string& line : ReadTable()) {
    if (TTask t; ParseLine(line, t) && t.Script == task.Script) {
      if (!placed) lines.push_back(replacement);
      placed = true;
      continue;
    }
    lines.push_back(line);
  }
  if (!placed) lines.push_back(replacement);
  WriteTable(lines);
}

std::string TCrontabScheduler::ScheduleOf(const std::string& script) const {
  TTask task;
  return TaskOf(script, task) ? task.Schedule : std::string();
}

bool TCrontabScheduler::TaskOf(const std::string& script, TTask& task) const {
  // Each call reads and parses the whole table again.
  for (const TTask& t : List()) {
    if (t.Script != script) continue;
    task = t;
    return true;
  }
  return false;
}
