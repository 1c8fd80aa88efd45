// The command line of the copier: logs on to the source and target
// databases (from parameters or from the session file's "SourceDB" and
// "TargetDB" sections), then runs a workspace, one session file or one SQL
// file, and keeps the run's outcome for the exit code.
#pragma once

#include <string>

#include "UCmdLineProcessor.h"

struct TConvertRunResult;
class TDBObjectFactory;
class TDBConvertObjectFactory;

class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
 public:
  using TCmdLineProcessor::TCmdLineProcessor;

  // The factories of both sides, not owned. The target may be the source's
  // factory; either may be missing.
  void SetSourceDBObjectFactory(TDBObjectFactory* f) { FSourceDBObjectFactory = f; }
  void SetDestDBObjectFactory(TDBObjectFactory* f) { FDestDBObjectFactory = f; }
  void SetSourceConvertObjectFactory(TDBConvertObjectFactory* f) {
    FSourceConvertObjectFactory = f;
  }
  void SetDestConvertObjectFactory(TDBConvertObjectFactory* f) { FDestConvertObjectFactory = f; }

 protected:
  // Logon, then the workspace, else the session, else the first of
  // "source_sql", "dest_sql" and "sql". The answer is the logon's.
  bool Execute() override;
  // "copy SOURCE.db TARGET.db ...": a copy without a session file.
  bool RunCommand(bool& result) override;
  // "session", "workspace", the SQL-file parameters, "verify", "mismatch",
  // "plan", and every
  // logon parameter (a name containing "database", "server", "password" or
  // "unicode").
  bool IsKnownParam(const std::string& name) const override;

  bool Logon();
  // Some parameter name holds "database" or "server": both sides log on
  // from the parameters, not from the session file's sections.
  bool LogonByParams() const;
  void RunWorkspace();
  void RunSession();
  void RunSqlFile();

  // The session object factory's answer: the file name ends in the
  // extension of a session kind.
  virtual bool IsSessionFile(const std::string& fileName) const;
  // Runs one existing, valid session file through the session object
  // factory and adds its items' outcome: failed items (and a run that could
  // not complete) fail the run, partly copied items make it partial. A
  // session that cannot be loaded or run is logged and the next one runs.
  virtual void RunSessionFile(const std::string& fileName);
  // The same, with name standing for the session in messages and
  // reportName in the report.
  void RunSessionFileAs(const std::string& fileName, const std::string& name,
                        const std::string& reportName);
  // Prints the plans of a planning run and counts its outcome: a plan that
  // could not run, or an item that could not be planned, fails the run.
  void ReportPlan(const std::string& name, const TConvertRunResult& r,
                  const std::string& firstFailure);

  std::string FWorkspace;
  std::string FSession;
  // "verify=true|false": overrides the sessions' Verify option for the run
  // (-1: not given).
  int FVerify = -1;
  // "mismatch=reject|keep": overrides the sessions' TypeMismatch option
  // for the run ("Reject" or "Keep"; empty: not given).
  std::string FMismatch;
  // "commit=": TConvertMiscOptions::RowsPerCommit's values (0: not given).
  int FRowsPerCommit = 0;
  // "plan=true" or "copy --plan": the sessions are planned, not run.
  bool FPlan = false;
  std::string FSqlFile;
  std::string FSqlTarget;
  TDBObjectFactory* FSourceDBObjectFactory = nullptr;
  TDBObjectFactory* FDestDBObjectFactory = nullptr;
  TDBConvertObjectFactory* FSourceConvertObjectFactory = nullptr;
  TDBConvertObjectFactory* FDestConvertObjectFactory = nullptr;

 private:
  // Warns about a password given in the arguments (any user of the
  // computer can read those in the process list) and hands the password of
  // "password_env=NAME" to both logons (without one, a stored password that
  // cannot be read is asked for when standard input is a terminal); false
  // after failing the run when the environment has no such variable.
  bool TakeGivenPassword();
  bool LogonSource(bool byParams);
  bool LogonTarget(bool byParams);
  // Why a side cannot log on without parameters and logon sections, and
  // how to give its database.
  std::string NoLogonMessage(const std::string& side, const std::string& section) const;
  bool HasSection(const std::string& section) const;
  bool RunCopy();
  // The password of the enciphered file: from the environment variable
  // named by passwordEnv, else typed at a prompt when standard input is a
  // terminal. Raises when there is no way to get it.
  std::string CopyPassword(const std::string& passwordEnv, const std::string& file);
};
