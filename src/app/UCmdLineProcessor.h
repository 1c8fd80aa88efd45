// The command line's common part: the arguments as "name=value" entries,
// the run's log file on the "cmdline" logger, the usage texts, and the exit
// code of the run. A descendant's Execute does the work.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "UCmdLineOutcome.h"
#include "UObject.h"
#include "UStringList.h"

class TCmdLineRunReport;
class TLogger;
class TSessionObjectFactory;
class TFileLogAppender;
class TStderrLogAppender;

class TCmdLineProcessor : public TObject {
 public:
  // args: the arguments after the program's name, unchanged. exeName names
  // the program in the usage texts and on standard error.
  TCmdLineProcessor(TStringList args, std::string exeName);
  // Detaches the log sinks from the "cmdline" logger before freeing them.
  ~TCmdLineProcessor() override;

  // The only entry point. A first argument that names a command (see
  // RunCommand) runs that command. "--help"/"-h" and "--version" print
  // their text to out and answer true. Otherwise the arguments are parsed
  // and Execute runs inside a guard: an escaping Exception is logged at
  // error level and the answer is false. Errors of the "cmdline" logger
  // also reach standard error. A report asked for ("report=FILE.json") is
  // written at the end, also after a failure.
  bool Process();
  // 0, 1 or 2 by TCmdLineOutcome's rules, valid after Process.
  int ExitCode() const { return FOutcome.ExitCode(); }

  // The session object factory, not owned.
  void SetSessionObjectFactory(TSessionObjectFactory* factory) { FSessionObjectFactory = factory; }

  // Where usage texts and error lines go (tests give files).
  void SetOutputStreams(std::FILE* out, std::FILE* err) {
    FOut = out;
    FErr = err;
  }

 protected:
  virtual bool Execute() { return false; }
  // Runs the command the first argument names and answers true with its
  // result in result; answers false when the first argument is no command.
  virtual bool RunCommand(bool& /*result*/) { return false; }
  // True when name is a parameter this processor reads. An argument list
  // without any known name is refused as a whole: it is a typing error,
  // and running nothing while reporting success would hide it.
  virtual bool IsKnownParam(const std::string& name) const;

  // The trimmed value of the parameter (names without regard to case);
  // empty when absent.
  std::string ParamValue(const std::string& name) const;
  // Logs at error level and counts the run as failed.
  void Fail(const std::string& message);
  // Adds the standard-error sink, checks and opens logFile, and starts the
  // report when reportFile is not empty; false after reporting a failure.
  bool AttachSinks(const std::string& logFile, const std::string& reportFile,
                   const std::string& command);
  TCmdLineRunReport* Report() const { return FReport.get(); }

  TStringList FParams;
  std::string FLogFile;
  std::string FExeName;
  TLogger& FCmdLineLogger;
  TCmdLineOutcome FOutcome;
  TSessionObjectFactory* FSessionObjectFactory = nullptr;
  std::FILE* FOut = stdout;
  std::FILE* FErr = stderr;

 private:
  bool ProcessArgs();
  bool ParseParams();
  // Writes the report, when one was asked for, with the run's exit code.
  void WriteReport();
  // The log file must take lines before anything runs; answers false after
  // reporting on standard error when it cannot.
  bool CheckLogFile();

  std::unique_ptr<TFileLogAppender> FLogAppender;
  std::unique_ptr<TStderrLogAppender> FErrAppender;
  std::unique_ptr<TCmdLineRunReport> FReport;
};
