#include "UScheduledTask.h"

#include <regex>
#include <vector>

#include "UBatchOptions.h"
#include "UCronSchedule.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

namespace {

// A line of a log file: "[yyyy-mm-dd hh:mm:ss:zzz] [level]<tab>text".
struct TLogLine {
  std::string Time;  // "yyyy-mm-dd hh:mm"
  std::string Level;
  std::string Text;
};

TLogLine ParseLogLine(const std::string& line) {
  TLogLine out;
  std::string rest = line;
  if (StartsText("[", rest) && rest.find(']') != std::string::npos) {
    const size_t close = rest.find(']');
    out.Time = rest.substr(1, std::min<size_t>(close - 1, 16));
    rest = TrimLeft(rest.substr(close + 1));
  }
  if (StartsText("[", rest) && rest.find(']') != std::string::npos) {
    const size_t close = rest.find(']');
    out.Level = LowerCase(rest.substr(1, close - 1));
    rest = rest.substr(close + 1);
  }
  out.Text = Trim(rest);
  return out;
}

bool IsFailure(const TLogLine& line) {
  return line.Level == "error" || line.Level == "fatal" || line.Text == "Convert Failed";
}

}  // namespace

TScheduledTask TScheduledTask::Read(const TCrontabScheduler::TTask& task) {
  TScheduledTask out;
  out.Task = task;
  std::string error;
  out.ScheduleText = TCronSchedule::Check(task.Schedule, &error)
                         ? TCronSchedule(task.Schedule).Describe()
                         : "Not a valid schedule: " + error;
  if (!task.Enabled) out.ScheduleText = "Disabled: " + out.ScheduleText;
  // The concrete options class does not matter here: only the script's
  // line is read back.
  struct TScriptOptions : TBatchOptions {
    void CreateBatchFile() override {}
  } script;
  if (script.LoadFromScript(task.Script)) {
    out.SessionFile = script.SessionFile;
    out.LogFile = script.LogFile;
  }
  out.LastRun = out.LogFile.empty() ? "Unknown: the batch file is missing or changed"
                                    : LastRunOutcome(out.LogFile);
  return out;
}

// A run of the command line ends its copy with "End Convert" (and, for a
// set of tables, a summary after it), then says how it went: the items
// that failed (errors), those copied only in part (a warning) and the
// line "N rows copied, S of M items succeeded.". What fails after that is
// a later run that failed before it copied anything; else the last run
// starts at the last "Start Convert". The outcome word follows the exit
// status: failed when anything failed, partly when an item was partly
// copied or did not succeed, succeeded otherwise.
std::string TScheduledTask::LastRunOutcome(const std::string& logFile) {
  std::string text;
  try {
    text = ReadTextFile(logFile);
  } catch (const Exception&) {
    return "Not run yet";  // no log file: the task has not run
  }
  std::vector<TLogLine> lines;
  for (const std::string& raw : Split(text, '\n'))
    if (!Trim(raw).empty()) lines.push_back(ParseLogLine(raw));
  if (lines.empty()) return "Not run yet";

  size_t lastEnd = lines.size(), lastStart = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Text == "End Convert") lastEnd = i;
    if (lines[i].Text == "Start Convert") lastStart = i;
  }
  static const std::regex kSummary(R"((\d+) rows copied, (\d+) of (\d+) items succeeded)");
  size_t from = 0;
  if (lastEnd < lines.size()) {
    // The command line's account of that run follows it (its failures
    // first, then the summary line); a failure after it is a later run's.
    size_t own = lastEnd;
    for (size_t i = lastEnd + 1; i < lines.size(); ++i)
      if (std::regex_search(lines[i].Text, kSummary)) own = i;
    bool failedLater = false;
    for (size_t i = own + 1; i < lines.size(); ++i)
      failedLater = failedLater || IsFailure(lines[i]);
    from = failedLater ? own + 1 : (lastStart < lastEnd ? lastStart : 0);
  } else if (lastStart < lines.size()) {
    from = lastStart;
  }
  const std::string when = lines.back().Time.empty() ? std::string() : lines.back().Time + ": ";
  std::string records, reason, counts;
  bool ended = false, failed = false, partly = false;
  for (size_t i = from; i < lines.size(); ++i) {
    const TLogLine& line = lines[i];
    if (line.Level == "error" || line.Level == "fatal") {
      failed = true;
      if (reason.empty()) reason = line.Text;
    } else if (line.Level == "warn") {
      partly = true;
    } else if (line.Text == "Convert Failed") {
      failed = true;
      // The reason follows the place the item failed at.
      for (size_t j = i + 1; j < lines.size() && j <= i + 2 && reason.empty(); ++j)
        if (!StartsText("ConvertSessionExecutor.", lines[j].Text)) reason = lines[j].Text;
    }
    if (StartsText("Total Convert Records: ", line.Text))
      records = line.Text.substr(std::string("Total Convert Records: ").size());
    if (line.Text == "End Convert") ended = true;
    // The command line's own account of the run, after its copy.
    if (std::smatch m; std::regex_search(line.Text, m, kSummary)) {
      counts = m.str(0);
      if (m.str(2) != m.str(3)) partly = true;
    }
  }
  if (!counts.empty()) {
    const char* word = failed ? "failed" : partly ? "partly" : "succeeded";
    return when + word + ": " + counts + (failed && !reason.empty() ? "; " + reason : "");
  }
  if (failed) return when + "failed" + (reason.empty() ? "" : ": " + reason);
  if (!ended) return when + "did not finish";
  return when + records + (records == "1" ? " record copied" : " records copied");
}
