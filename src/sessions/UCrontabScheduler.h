// Scheduled runs of batch files as lines of the user's crontab. Each line
// this program writes ends with the marker " # tabulo", so the task list
// shows, edits and deletes only those and leaves every other line as it
// is. A marked line the user turned into a comment ("#" before it) is a
// disabled task: listed as such, kept disabled by an edit unless the edit
// enables it, and never rewritten by anything else. The crontab command
// is a setting: tests give a stand-in script that keeps the table in a
// file ("-l" prints it, "-" replaces it from standard input; "-l" for a
// user without a table fails with "no crontab" on standard error, as
// crontab does).
#pragma once

#include <string>
#include <vector>

class TCrontabScheduler {
 public:
  struct TTask {
    // Five crontab time fields ("30 2 * * 1-5") or one "@" word ("@daily").
    std::string Schedule;
    // The batch file the task runs.
    std::string Script;
    // False for a line that starts with "#": cron does not run it.
    bool Enabled = true;
    bool operator==(const TTask& o) const {
      return Schedule == o.Schedule && Script == o.Script && Enabled == o.Enabled;
    }
  };

  static constexpr const char* kMarker = " # tabulo";

  // The setting "Scheduler"/"CrontabCommand" of config.ini unless set.
  std::string CrontabCommand;
  TCrontabScheduler();

  // True when CrontabCommand names a program that can be run: an
  // executable file, or a name found on the PATH.
  bool IsAvailable() const;
  // What the user is told when it is not: which command is missing and
  // what to install.
  std::string MissingCommandMessage() const;

  // The marked lines of the user's crontab, in table order. A user without
  // a crontab has none; a table the command cannot read raises "Cannot read
  // the crontab through " + the command + its message, and so do the
  // operations below, before they write anything.
  std::vector<TTask> List() const;
  // Appends a marked line; an invalid schedule or a script name with a line
  // break raises and changes nothing.
  void Add(const TTask& task);
  // Gives task.Script the one schedule task.Schedule: its first marked
  // line is replaced and its other marked lines removed, or a line is
  // appended when it has none. Raises like Add and changes nothing then.
  void Schedule(const TTask& task);
  // The schedule of the first marked line that runs script; empty for none.
  std::string ScheduleOf(const std::string& script) const;
  // The first marked line that runs script; false (task unchanged) for none.
  bool TaskOf(const std::string& script, TTask& task) const;
  // Removes every marked line that runs script; the answer is how many.
  int Remove(const std::string& script);
  // Replaces the schedule of the marked lines that run task.Script; each
  // line stays enabled or disabled as it was.
  void Edit(const TTask& task);
  // Changes the first marked line that is `task` into `replacement`, or
  // removes it, leaving every other line as it is. Both raise "The task is
  // no longer in the crontab." when there is no such line.
  void Replace(const TTask& task, const TTask& replacement);
  void RemoveTask(const TTask& task);
  // Runs the script now with kShell, waits, and answers its exit code.
  int Run(const std::string& script) const;
  static constexpr const char* kShell = "/bin/sh";

  // True for a schedule cron reads (see TCronSchedule).
  static bool IsValidSchedule(const std::string& schedule);
  // The crontab line of a task (the script quoted for the shell, each "%"
  // escaped as cron requires, "#" first for a disabled task) and back;
  // ParseLine answers false for lines without the marker.
  static std::string FormatLine(const TTask& task);
  static bool ParseLine(const std::string& line, TTask& task);

 private:
  // The user's table, line by line. A user without a table has an empty
  // one; any other failure of the command raises, so that nothing is
  // written over a table that could not be read.
  std::vector<std::string> ReadTable() const;
  void ChangeFirst(const TTask& task, const TTask* replacement);
  void WriteTable(const std::vector<std::string>& lines) const;
};
