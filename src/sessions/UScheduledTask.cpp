#include "UScheduledTask.h"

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
// set of tables, a summary after it). What follows the last "End Convert"
// and fails is a later run that failed before it copied anything; else
// the last run starts at the last "Start Convert".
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
  size_t from = 0;
  if (lastEnd < lines.size()) {
    bool failedLater = false;
    for (size_t i = lastEnd + 1; i < lines.size(); ++i) failedLater = failedLater || IsFailure(lines[i]);
    from = failedLater ? lastEnd + 1 : (lastStart < lastEnd ? lastStart : 0);
  } else if (lastStart < lines.size()) {
    from = lastStart;
  }
  const std::string when = lines.back().Time.empty() ? std::string() : lines.back().Time + ": ";
  std::string records;
  bool ended = false;
  for (size_t i = from; i < lines.size(); ++i) {
    const TLogLine& line = lines[i];
    if (line.Level == "error" || line.Level == "fatal") return when + "failed: " + line.Text;
    if (line.Text == "Convert Failed") {
      // The reason follows the place the item failed at.
      for (size_t j = i + 1; j < lines.size() && j <= i + 2; ++j)
        if (!StartsText("ConvertSessionExecutor.", lines[j].Text))
          return when + "failed: " + lines[j].Text;
      return when + "failed";
    }
    if (StartsText("Total Convert Records: ", line.Text))
      records = line.Text.substr(std::string("Total Convert Records: ").size());
    if (line.Text == "End Convert") ended = true;
  }
  if (!ended) return when + "did not finish";
  return when + records + (records == "1" ? " record copied" : " records copied");
}
