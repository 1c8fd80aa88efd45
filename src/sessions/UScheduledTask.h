// One of this program's crontab tasks as the task list shows it: the
// session and log file its script runs with (read back from the script),
// its schedule in plain words, and how its last run ended according to the
// log file.
#pragma once

#include <string>

#include "UCrontabScheduler.h"

class TScheduledTask {
 public:
  TCrontabScheduler::TTask Task;
  // Empty when the script is gone or holds another command.
  std::string SessionFile;
  std::string LogFile;
  // TCronSchedule::Describe, or "Not a valid schedule: " + the reason;
  // "Disabled: " first for a line the user commented out.
  std::string ScheduleText;
  // LastRunOutcome of the log file.
  std::string LastRun;

  static TScheduledTask Read(const TCrontabScheduler::TTask& task);

  // The last run recorded in a log file of the command line: its outcome
  // word and the counts the command line logged, as "2026-12-14 02:30:
  // partly: 5 rows copied, 0 of 1 items succeeded" (a failed run adds
  // "; " + its first error); for a run without that line "...: 1200
  // records copied", "...: failed: <the first error of the run>" or "...:
  // did not finish"; "Not run yet" without a log file (or an empty one).
  static std::string LastRunOutcome(const std::string& logFile);
};
