/*
 * Drives a command-line run. Process lets a descendant's command run first. Otherwise it answers
 * help or version, parses the arguments, attaches log sinks to the shared "cmdline" logger and
 * calls Execute. The report is written last in every case. Failures are both logged and counted in
 * FOutcome, which gives the exit code. The sinks are owned here but registered with the logger by
 * pointer.
 */
#include "UCmdLineProcessor.h"

#include <cerrno>
#include <cstring>

#include "UCmdLineRunReport.h"
#include "UCmdLineUsage.h"
#include "UException.h"
#include "UFileLogAppender.h"
#include "ULog.h"
#include "UStderrLogAppender.h"
#include "UStrUtils.h"

TCmdLineProcessor::TCmdLineProcessor(TStringList args, std::string exeName)
    : FParams(std::move(args)),
      FExeName(std::move(exeName)),
      FCmdLineLogger(TLog::GetLogger("cmdline")) {}

// Runs before the members are destroyed, so the logger never holds a pointer to a freed sink.
TCmdLineProcessor::~TCmdLineProcessor() {
  if (FLogAppender) FCmdLineLogger.RemoveAppender(FLogAppender.get());
  if (FErrAppender) FCmdLineLogger.RemoveAppender(FErrAppender.get());
  if (FReport) FCmdLineLogger.RemoveAppender(&FReport->ErrorSink());
}

bool TCmdLineProcessor::Process() {
  bool result = false;
  // RunCommand answers false when the first argument names no command; the normal argument path
  // then runs.
  if (!RunCommand(result)) result = ProcessArgs();
  WriteReport();
  return result;
}

void TCmdLineProcessor::WriteReport() {
  if (!FReport) return;
  try {
    // Uses the exit code as counted so far, including failures counted during the run.
    FReport->Write(FOutcome.ExitCode());
  } catch (const Exception& e) {
    // A failed write is counted, so the process exit code becomes 1 even when the run succeeded.
    Fail("report: " + e.Message());
  }
}

bool TCmdLineProcessor::ProcessArgs() {
  switch (TCmdLineUsage::Requested(FParams)) {
    case TCmdLineUsage::urHelp:
      // Help and version return before parsing, so no sink is attached and nothing is counted.
      std::fputs(TCmdLineUsage::HelpText(FExeName).c_str(), FOut);
      return true;
    case TCmdLineUsage::urVersion:
      std::fputs(TCmdLineUsage::VersionText(FExeName).c_str(), FOut);
      return true;
    case TCmdLineUsage::urNone:
      break;
  }
  if (!ParseParams()) {
    FOutcome.AddFailure();
    return false;
  }
  try {
    if (Execute()) return true;
  } catch (const Exception& e) {
    Fail(e.Message());
    return false;
  }
  // Execute answers false only after a failure was logged and counted; the
  // count makes sure the exit code tells even when it was not.
  if (FOutcome.Failures() == 0) FOutcome.AddFailure();
  return false;
}

bool TCmdLineProcessor::AttachSinks(const std::string& logFile, const std::string& reportFile,
                                    const std::string& command) {
  // A descendant's command may call this without ParseParams. ParseParams, for its part, has
  // already added this sink; the guard keeps it from being added twice.
  if (!FErrAppender) {
    FErrAppender = std::make_unique<TStderrLogAppender>(FExeName, FErr);
    FErrAppender->Level = llWarn;
    FCmdLineLogger.AddAppender(FErrAppender.get());
  }
  if (!reportFile.empty()) {
    // The report's sink is attached before the log file check, so a log file error ends up in the
    // report's errors.
    FReport = std::make_unique<TCmdLineRunReport>(reportFile, command);
    FCmdLineLogger.AddAppender(&FReport->ErrorSink());
  }
  FLogFile = logFile;
  if (!CheckLogFile()) return false;
  FLogAppender = std::make_unique<TFileLogAppender>(FLogFile);
  FLogAppender->SetLevelInfo();
  FCmdLineLogger.AddAppender(FLogAppender.get());
  return true;
}

bool TCmdLineProcessor::ParseParams() {
  // With no arguments at all the run is refused without a message; ProcessArgs counts the failure.
  if (FParams.Empty()) return false;
  // Attached before any parse error is logged, so that error reaches standard error.
  FErrAppender = std::make_unique<TStderrLogAppender>(FExeName, FErr);
  FErrAppender->Level = llWarn;
  FCmdLineLogger.AddAppender(FErrAppender.get());

  bool known = false;
  TStringList names;
  for (int i = 0; i < FParams.Count(); ++i) {
    names.Add(Trim(FParams.Names(i)));
    // One known name is enough to accept the list.
    known = known || IsKnownParam(names[i]);
  }
  if (!known) {
    FCmdLineLogger.Error("no known parameter in \"" + Join(names.Items(), " ") + "\"; run " +
                         FExeName + " --help for the parameters.");
    return false;
  }
  // "session" is the command name recorded in the report.
  if (!AttachSinks(ParamValue("logfile"), ParamValue("report"), "session")) return false;
  // Only the name is shown: the value of a mistyped password parameter is
  // a secret.
  for (int i = 0; i < FParams.Count(); ++i)
    if (!IsKnownParam(Trim(FParams.Names(i))))
      FCmdLineLogger.Warn("unknown parameter ignored: " + Trim(FParams.Names(i)));
  return true;
}

bool TCmdLineProcessor::CheckLogFile() {
  if (FLogFile.empty()) return true;
  // Append mode creates a missing file and keeps an existing file's content.
  std::FILE* f = std::fopen(FLogFile.c_str(), "ab");
  if (f) {
    std::fclose(f);
    return true;
  }
  FCmdLineLogger.Error("Cannot create log file \"" + FLogFile + "\". " + std::strerror(errno));
  return false;
}

bool TCmdLineProcessor::IsKnownParam(const std::string& name) const {
  // Names compare without regard to case.
  return SameText(name, "logfile") || SameText(name, "report");
}

std::string TCmdLineProcessor::ParamValue(const std::string& name) const {
  return Trim(FParams.Values(name));
}

void TCmdLineProcessor::Fail(const std::string& message) {
  FCmdLineLogger.Error(message);
  FOutcome.AddFailure();
}
