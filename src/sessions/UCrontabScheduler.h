// Scheduled runs of batch files as lines of the user's crontab. Each line
// this program writes ends with the marker " # tabulo", so the task list
// shows, edits and deletes only those and leaves every other line as it
// is. The crontab command is a setting: tests give a stand-in script that
// keeps the table in a file ("-l" prints it, "-" replaces it from standard
// input).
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
    bool operator==(const TTask& o) const { return Schedule == o.Schedule && Script == o.Script; }
  };

  static constexpr const char* kMarker = " # tabulo";

  std::string CrontabCommand = "crontab";

  // The marked lines of the user's crontab, in table order. A user without
  // a crontab has none.
  std::vector<TTask> List() const;
  // Appends a marked line; an invalid schedule or a script name with a line
  // break raises and changes nothing.
  void Add(const TTask& task);
  // Removes every marked line that runs script; the answer is how many.
  int Remove(const std::string& script);
  // Replaces the schedule of the marked lines that run task.Script.
  void Edit(const TTask& task);
  // Runs the script now with "/bin/sh", waits, and answers its exit code.
  int Run(const std::string& script) const;

  // True for five fields of digits, "*", ",", "-", "/" and three-letter
  // month or day names, or for one of the "@" words of cron.
  static bool IsValidSchedule(const std::string& schedule);
  // The crontab line of a task (the script quoted for the shell, each "%"
  // escaped as cron requires) and back; ParseLine answers false for lines
  // without the marker.
  static std::string FormatLine(const TTask& task);
  static bool ParseLine(const std::string& line, TTask& task);

 private:
  std::vector<std::string> ReadTable() const;
  void WriteTable(const std::vector<std::string>& lines) const;
};
