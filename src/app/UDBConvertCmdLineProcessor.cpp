/*
 * Drives a command-line run of the copier. Execute checks the verify, plan, mismatch and commit
 * values and hands a password from password_env, or a terminal prompt, to both logons. Before
 * logging on it checks that a named session or workspace file can be one, then logs on each side
 * from parameters or from session sections. It then runs a workspace (one session file per line),
 * one session, or the first SQL file given. RunCommand takes the copy subcommand instead: it
 * writes a temporary session in a private folder and runs it through the same RunSessionFileAs
 * path, and FOutcome's failure count gives its answer.
 */
#include "UDBConvertCmdLineProcessor.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "UConvertMiscOptions.h"
#include "UCmdLinePlanText.h"
#include "UConvertSessionCmdHandler.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionObjectFactory.h"
#include "UCopyCmdHandler.h"
#include "UCopyCmdLine.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UIniFile.h"
#include "ULogger.h"
#include "USessionIniFile.h"
#include "USessionObjectFactory.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniSqlExecutor.h"

namespace {

// For example, "sqlite_password" contains "password", so it counts as a logon parameter.
bool IsLogonParam(const std::string& name) {
  return ContainsText(name, "database") || ContainsText(name, "server") ||
         ContainsText(name, "password") || ContainsText(name, "unicode");
}

// Why the file cannot be a session file, or empty when it may be one. The
// session reader would take a folder, an empty or a binary file for a
// session of defaults and fail later with a message about a table.
std::string SessionFileProblem(const std::string& name) {
  // The checks run in order and the first problem found is returned. Text that holds only
  // whitespace counts as empty, and any NUL byte marks the file as binary.
  if (DirectoryExists(name)) return "session file: " + name + " is a directory.";
  if (!FileExists(name)) return "session file: " + name + " not exists.";
  std::string bytes;
  try {
    bytes = ReadTextFile(name);
  } catch (const Exception& e) {
    return "session file: " + e.Message();
  }
  if (Trim(bytes).empty()) return "session file: " + name + " is empty.";
  if (bytes.find('\0') != std::string::npos)
    return "invalid session file: " + name + " (not a text file)";
  return std::string();
}

bool HoldsControlCharacter(std::string_view line) {
  for (char c : line) {
    const auto u = static_cast<unsigned char>(c);
    // Tab is allowed, while any other byte below 0x20 and DEL are not. The unsigned cast keeps
    // bytes from 0x80 up positive, so a UTF-8 file name passes.
    if ((u < 0x20 && c != '\t') || u == 0x7F) return true;
  }
  return false;
}

// Only the existence of the file is checked, not what it holds.
std::string WorkspaceFileProblem(const std::string& name) {
  if (DirectoryExists(name)) return "workspace file: " + name + " is a directory.";
  if (!FileExists(name)) return "workspace file: " + name + " not exists.";
  return std::string();
}

// Reads one line from standard input with the terminal's echo off.
std::string PromptPassword(const std::string& prompt, std::FILE* err);

// The full path of a file named on the command line, so that messages
// name the file that was tried whatever the working folder.
std::string FullPath(const std::string& name) { return TSessionIniFile::AbsoluteFileName(name); }

}  // namespace

bool TDBConvertCmdLineProcessor::IsKnownParam(const std::string& name) const {
  static const char* const kNames[] = {"session", "workspace", "source_sql", "dest_sql",
                                       "sql",     "verify",    "mismatch", "commit",
                                       "plan"};
  for (const char* n : kNames)
    if (SameText(name, n)) return true;
  // Names outside the list are known when they are logon words, else when the base processor knows
  // them.
  return IsLogonParam(name) || TCmdLineProcessor::IsKnownParam(name);
}

// Only "database" or "server" switches to logon from parameters; a "password" or "unicode"
// parameter alone does not.
bool TDBConvertCmdLineProcessor::LogonByParams() const {
  for (int i = 0; i < FParams.Count(); ++i)
    if (ContainsText(FParams.Names(i), "database") || ContainsText(FParams.Names(i), "server"))
      return true;
  return false;
}

bool TDBConvertCmdLineProcessor::Execute() {
  // Every option is reset at the start so that nothing carries over from an earlier Execute. -1
  // keeps each session's own Verify setting.
  FVerify = -1;
  if (const std::string verify = ParamValue("verify"); !verify.empty()) {
    if (SameText(verify, "true")) {
      FVerify = 1;
    } else if (SameText(verify, "false")) {
      FVerify = 0;
    } else {
      // Any other text fails before the logon. For example, verify=yes stops the run here.
      Fail("verify=" + verify + ": give verify=true or verify=false.");
      return false;
    }
  }
  FPlan = false;
  if (const std::string plan = ParamValue("plan"); !plan.empty()) {
    if (SameText(plan, "true")) {
      FPlan = true;
    } else if (!SameText(plan, "false")) {
      Fail("plan=" + plan + ": give plan=true or plan=false.");
      return false;
    }
  }
  FMismatch.clear();
  if (const std::string mismatch = ParamValue("mismatch"); !mismatch.empty()) {
    FMismatch = TConvertMiscOptions::TypeMismatchWord(mismatch);
    if (FMismatch.empty()) {
      Fail("mismatch=" + mismatch + ": give mismatch=reject or mismatch=keep.");
      return false;
    }
  }
  // ParseRowsPerCommit writes FRowsPerCommit; when the text does not parse, the run fails before
  // the logon.
  FRowsPerCommit = TConvertMiscOptions::kCommitBySetting;
  if (const std::string commit = ParamValue("commit");
      !commit.empty() && !TConvertMiscOptions::ParseRowsPerCommit(commit, FRowsPerCommit)) {
    Fail("commit=" + commit +
         ": give commit=N (rows per transaction, from 1 to 2147483647) or commit=all (every "
         "row of an item in one transaction).");
    return false;
  }
  // The passwords must be set on the logons before Logon uses them.
  if (!TakeGivenPassword()) return false;
  FSession = FullPath(ParamValue("session"));
  // The logon reads the session file's sections: a file that is missing or
  // cannot be a session must be named as the cause, not the logon.
  // The same holds for a workspace that is not there: it is the cause.
  if (!LogonByParams() && (FSourceDBObjectFactory || FDestDBObjectFactory)) {
    std::string problem = FSession.empty() ? std::string() : SessionFileProblem(FSession);
    if (const std::string ws = ParamValue("workspace"); problem.empty() && !ws.empty())
      problem = WorkspaceFileProblem(FullPath(ws));
    if (!problem.empty()) {
      Fail(problem);
      return false;
    }
  }
  if (!Logon()) {
    // Logon reports through the logger, not through Fail, so the failure is counted here.
    FOutcome.AddFailure();
    return false;
  }
  FWorkspace = ParamValue("workspace");
  // A workspace takes precedence over a session, and a session over SQL files. Of the SQL
  // parameters, only the first non-empty one in the order source_sql, dest_sql, sql runs.
  if (!FWorkspace.empty()) {
    RunWorkspace();
  } else if (!FSession.empty()) {
    RunSession();
  } else {
    // "check" is neither "source" nor "dest", so RunSqlFile runs it on the source, or on the
    // target when there is no source.
    static const char* const kSql[][2] = {
        {"source_sql", "source"}, {"dest_sql", "dest"}, {"sql", "check"}};
    for (const auto& s : kSql) {
      FSqlFile = ParamValue(s[0]);
      if (FSqlFile.empty()) continue;
      FSqlTarget = s[1];
      RunSqlFile();
      return true;
    }
    // Only a logon was asked for; it went well, but say that nothing ran.
    FCmdLineLogger.Warn(
        "nothing to run: give session=, workspace=, source_sql=, dest_sql= or sql=.");
  }
  return true;
}

bool TDBConvertCmdLineProcessor::HasSection(const std::string& section) const {
  // A missing file answers false, so the logon falls through to NoLogonMessage.
  if (FSession.empty() || !FileExists(FSession)) return false;
  TStringList sections;
  TIniFile(FSession).ReadSections(sections);
  return sections.IndexOf(section) >= 0;
}

bool TDBConvertCmdLineProcessor::Logon() {
  // With no factories there is nothing to log on to, which counts as success.
  if (!FSourceDBObjectFactory && !FDestDBObjectFactory) return true;
  const bool byParams = LogonByParams();
  try {
    if (FSourceDBObjectFactory && !LogonSource(byParams)) return false;
    // A target that shares the source's factory was logged on with it, so it is skipped.
    // Exceptions from either logon become a logged error and false.
    if (FDestDBObjectFactory && FDestDBObjectFactory != FSourceDBObjectFactory)
      return LogonTarget(byParams);
    return true;
  } catch (const Exception& e) {
    FCmdLineLogger.Error(e.Message());
    return false;
  }
}

std::string TDBConvertCmdLineProcessor::NoLogonMessage(const std::string& side,
                                                       const std::string& section) const {
  // Without a session, the message asks for one of the two inputs; with a session, it names the
  // missing section.
  if (FSession.empty())
    return "No " + side + " database to log on to: give the database file with database=FILE, " +
           "or give session=FILE of a session saved with its logon ([SourceDB] and [TargetDB] " +
           "sections).";
  return "The session file " + FSession + " has no [" + section + "] section, so the " + side +
         " database is not known: give the database file with database=FILE (both sides then " +
         "use it), or open the session in the window and save it again (Save Session writes " +
         "the logon of both databases).";
}

bool TDBConvertCmdLineProcessor::TakeGivenPassword() {
  // Names are trimmed, and only the first non-empty password parameter is warned about.
  for (int i = 0; i < FParams.Count(); ++i) {
    const std::string name = Trim(FParams.Names(i));
    if (!SameText(name, "password") && !SameText(name, "sqlite_password")) continue;
    if (Trim(FParams.ValueFromIndex(i)).empty()) continue;
    FCmdLineLogger.Warn(name +
                        "= on the command line is visible to other users of this computer in "
                        "the process list; put the password in an environment variable and give "
                        "its name with password_env=NAME instead.");
    break;
  }
  const std::string env = ParamValue("password_env");
  std::optional<std::string> given;
  if (!env.empty()) {
    const char* value = std::getenv(env.c_str());
    // Only an absent variable fails; a variable set to an empty value is taken as the password.
    if (!value) {
      Fail("password_env=" + env +
           ": the environment has no variable of that name; set it to the password of the "
           "database.");
      return false;
    }
    given = value;
  }
  // The asker stays empty when a password was given or standard input is not a terminal, and the
  // logons then get no asker.
  TDBLogon::TPasswordAsker ask;
  // On a terminal a stored password that cannot be read is asked for.
  if (!given && ::isatty(STDIN_FILENO))
    ask = [this](const std::string& database) -> std::optional<std::string> {
      return PromptPassword(
          "The stored password of " + database + " cannot be read. Password for " + database + ": ",
          FErr);
    };
  // A shared factory appears twice and gets the same values both times.
  for (TDBObjectFactory* factory : {FSourceDBObjectFactory, FDestDBObjectFactory}) {
    if (!factory) continue;
    factory->GetDBLogon().SetGivenPassword(given);
    factory->GetDBLogon().SetPasswordAsker(ask);
  }
  return true;
}

bool TDBConvertCmdLineProcessor::LogonSource(bool byParams) {
  TDBLogon& logon = FSourceDBObjectFactory->GetDBLogon();
  if (byParams) return logon.LogonFromParams(FParams);
  // When the factory is shared, a session holding only [TargetDB] still serves the source logon.
  if (HasSection("SourceDB")) return logon.LogonFromIni(FSession, "SourceDB");
  if (FDestDBObjectFactory == FSourceDBObjectFactory && HasSection("TargetDB"))
    return logon.LogonFromIni(FSession, "TargetDB");
  FCmdLineLogger.Error(NoLogonMessage("source", "SourceDB"));
  return false;
}

bool TDBConvertCmdLineProcessor::LogonTarget(bool byParams) {
  TDBLogon& logon = FDestDBObjectFactory->GetDBLogon();
  if (byParams) return logon.LogonFromParams(FParams);
  if (HasSection("TargetDB")) return logon.LogonFromIni(FSession, "TargetDB");
  FCmdLineLogger.Error(NoLogonMessage("target", "TargetDB"));
  return false;
}

void TDBConvertCmdLineProcessor::RunWorkspace() {
  // The path is made absolute before its lines are resolved against it, so relative lines are
  // found beside the workspace whatever the working folder. It is checked again because Execute
  // checks it only for a logon from the session.
  FWorkspace = FullPath(FWorkspace);
  if (std::string problem = WorkspaceFileProblem(FWorkspace); !problem.empty()) {
    Fail(problem);
    return;
  }
  FCmdLineLogger.Info(FWorkspace);
  TStringList lines;
  try {
    lines.SetText(ReadTextFile(FWorkspace));
  } catch (const Exception& e) {
    Fail("workspace file: " + e.Message());
    return;
  }
  // Each line runs as its own session. A bad line fails and the loop goes on, so later sessions
  // still run.
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    // Blank lines separate groups of sessions; they name no file.
    if (Trim(line).empty()) continue;
    // A NUL would cut the name short to another file's name; a binary
    // line names no file at all.
    if (HoldsControlCharacter(line)) {
      // The reported line number is one-based, counting blank lines too.
      Fail("workspace file: " + FWorkspace + ": line " + IntToStr(i + 1) +
           " names no file (it holds control characters).");
      continue;
    }
    // A relative name is the name of a file beside the workspace.
    FSession = ResolveBesideFile(Trim(line), FWorkspace);
    RunSession();
  }
}

void TDBConvertCmdLineProcessor::RunSession() {
  // A folder passes this test and the extension test, and SessionFileProblem then reports it as a
  // directory.
  if (!FileExists(FSession) && !DirectoryExists(FSession)) {
    Fail("session file: " + FSession + " not exists.");
    return;
  }
  FCmdLineLogger.Info(FSession);
  if (!IsSessionFile(FSession)) {
    Fail("invalid session file: " + FSession);
    return;
  }
  if (std::string problem = SessionFileProblem(FSession); !problem.empty()) {
    Fail(problem);
    return;
  }
  RunSessionFile(FSession);
}

bool TDBConvertCmdLineProcessor::IsSessionFile(const std::string& fileName) const {
  return FSessionObjectFactory && FSessionObjectFactory->IsSessionFile(fileName);
}

void TDBConvertCmdLineProcessor::RunSessionFile(const std::string& fileName) {
  RunSessionFileAs(fileName, "session file: " + fileName, fileName);
}

void TDBConvertCmdLineProcessor::RunSessionFileAs(const std::string& fileName,
                                                  const std::string& name,
                                                  const std::string& reportName) {
  // Progress goes to standard error only when that is a terminal.
  std::FILE* progress = ::isatty(::fileno(FErr)) ? FErr : nullptr;
  TConvertSessionCmdHandler handler(FSessionObjectFactory, progress);
  handler.SetReport(Report(), reportName);
  // Only options given on the command line override the session's; FVerify of -1 leaves the
  // session's Verify as it is.
  if (FVerify >= 0) handler.SetVerify(FVerify == 1);
  if (!FMismatch.empty()) handler.SetTypeMismatch(FMismatch);
  handler.SetRowsPerCommit(FRowsPerCommit);
  if (FPlan) handler.SetPlanning(true);
  TConvertRunResult r;
  try {
    // An exception fails this session only, so in a workspace the next session still runs.
    r = handler.Run(fileName, FLogFile);
  } catch (const Exception& e) {
    Fail(name + ": " + e.Message());
    return;
  }
  // A planning run is counted by ReportPlan, not by the item counts below.
  if (FPlan) return ReportPlan(name, r, handler.FirstFailure());
  FOutcome.AddItems(r.Failed, r.Partly);
  // For example, ItemCount 5 gives " of 5 items ".
  const std::string items = " of " + IntToStr(r.ItemCount) + " items ";
  if (r.Failed > 0) {
    FCmdLineLogger.Error(name + ": " + IntToStr(r.Failed) + items +
                         "failed: " + handler.FirstFailure());
  } else if (!r.Completed) {
    // A run that failed no items but did not complete is failed on its own.
    Fail(name + ": the run did not complete: " + handler.FirstFailure());
  }
  if (r.Partly > 0 || r.Stopped) {
    // A stopped run with no partly copied items is still counted partial once, and the warning
    // then reads "0 of N items".
    if (r.Partly == 0) FOutcome.AddPartly();
    FCmdLineLogger.Warn(name + ": " + IntToStr(r.Partly) + items +
                        "copied only part of their rows.");
  }
  std::string verify;
  if (r.Verified > 0) {
    verify = " " + TConvertSessionExecutor::VerifySummary(r) + ".";
    // The verify outcome is printed, per item, then for the run: on a
    // terminal always, elsewhere (cron mails whatever a job prints) only
    // when it found differences; the log file has it either way.
    if (r.VerifyDiffering > 0 || ::isatty(::fileno(FOut))) {
      for (const TItemResult& item : r.Items)
        for (const std::string& line : item.Verify.Lines())
          std::fprintf(FOut, "%s: %s\n", item.Name.c_str(), line.c_str());
      std::fprintf(FOut, "%s:%s\n", name.c_str(), verify.c_str());
      std::fflush(FOut);
    }
    if (r.VerifyDiffering > 0) FCmdLineLogger.Warn(name + ":" + verify);
  }
  // For example, 120 rows, 3 unmatched and 4 of 5 items succeeded logs "name: 120 rows copied, 3
  // rows matched nothing, 4 of 5 items succeeded." with the verify summary appended.
  const std::string unmatched =
      r.TotalUnmatched > 0 ? IntToStr(r.TotalUnmatched) + " rows matched nothing, " : "";
  FCmdLineLogger.Info(name + ": " + IntToStr(r.TotalRows) + " rows copied, " + unmatched +
                      IntToStr(r.Succeeded) + items + "succeeded." + verify);
}

void TDBConvertCmdLineProcessor::ReportPlan(const std::string& name, const TConvertRunResult& r,
                                            const std::string& firstFailure) {
  // Every item's plan is printed before the outcome is judged, so plans appear even when the run
  // fails.
  TRowCount rows = 0;
  TRowCount rejected = 0;
  for (const TItemResult& item : r.Items) {
    std::fputs(TCmdLinePlanText::Text(item.Name, item.Plan).c_str(), FOut);
    rows += item.Plan.Rows;
    rejected += item.Plan.RowsRejected;
  }
  std::fflush(FOut);
  const std::string items = " of " + IntToStr(r.ItemCount) + " items ";
  if (!r.Completed) {
    Fail(name + ": the plan could not run: " + firstFailure);
    return;
  }
  if (r.Failed > 0) {
    // Plans copy nothing, so no partial count is added.
    FOutcome.AddItems(r.Failed, 0);
    FCmdLineLogger.Error(name + ": " + IntToStr(r.Failed) + items +
                         "could not be planned: " + firstFailure);
    return;
  }
  FCmdLineLogger.Info(name + ": plan: " + IntToStr(rows) + " rows to copy, " + IntToStr(rejected) +
                      " rows to reject; nothing was written.");
}

void TDBConvertCmdLineProcessor::RunSqlFile() {
  TDBObjectFactory* factory = nullptr;
  if (FSqlTarget == "source")
    factory = FSourceDBObjectFactory;
  else if (FSqlTarget == "dest")
    factory = FDestDBObjectFactory;
  else
    factory = FSourceDBObjectFactory ? FSourceDBObjectFactory : FDestDBObjectFactory;
  if (!factory) {
    Fail("can not execute sql file, check your parameter sql/source_sql/dest_sql.");
    return;
  }
  FCmdLineLogger.Info("start execute sql.");
  // Only the executor is freed afterwards; the factory's connection stays open.
  auto executor = std::make_unique<TUniSqlExecutor>();
  try {
    executor->SetConnection(&factory->GetConnection());
    const std::string text = ReadTextFile(FSqlFile);
    FCmdLineLogger.Info(text);
    // A false answer fails the run even though nothing was thrown.
    if (!executor->Execute(text)) Fail("exception: the SQL file did not run to its end.");
  } catch (const Exception& e) {
    Fail("exception: " + e.Message());
  }
  executor.reset();
  FCmdLineLogger.Info("end execute sql.");
}

bool TDBConvertCmdLineProcessor::RunCommand(bool& result) {
  // Only a first parameter equal to "copy" is taken. The true answer tells the caller that the
  // command was handled, and the result is passed back through result.
  if (FParams.Empty() || FParams[0] != "copy") return false;
  result = RunCopy();
  // Execute answers false only after a failure was counted; make sure.
  if (!result && FOutcome.Failures() == 0) FOutcome.AddFailure();
  return true;
}

namespace {

// Reads one line from standard input with the terminal's echo off.
std::string PromptPassword(const std::string& prompt, std::FILE* err) {
  std::fputs(prompt.c_str(), err);
  std::fflush(err);
  termios old{};
  // When tcgetattr fails, input is not a terminal and echo is left alone.
  const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  // What was typed before the prompt counts too: the input is not flushed.
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) line += char(c);
  // This drops the carriage return of a CRLF line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  // Echo was off, so the user's Enter printed nothing; this line ends the prompt's line.
  std::fputs("\n", err);
  return line;
}

}  // namespace

std::string TDBConvertCmdLineProcessor::CopyPassword(const std::string& passwordEnv,
                                                     const std::string& file) {
  // The environment variable takes precedence. Without one, a non-terminal input raises, and
  // otherwise the password is prompted for.
  if (!passwordEnv.empty()) {
    const char* value = std::getenv(passwordEnv.c_str());
    if (!value)
      throw Exception("--password-env " + passwordEnv +
                      ": the environment has no variable of that name; set it to the password "
                      "of " +
                      file + ".");
    return value;
  }
  if (!::isatty(STDIN_FILENO))
    throw Exception(file +
                    " is enciphered: give the name of an environment variable holding "
                    "its password with --password-env NAME.");
  return PromptPassword("Password for " + file + ": ", FErr);
}

namespace {

// The kind as the window's menu names it, in lower case.
std::string KindWords(const std::string& kind) {
  if (kind == "QueryToTable") return "query-to-table";
  if (kind == "TableToTable") return "table-to-table";
  if (kind == "TableSetToTable") return "similar-tables-to-one-table";
  // Any other kind falls through to the tables-to-tables wording.
  return "tables-to-tables";
}

}  // namespace

bool TDBConvertCmdLineProcessor::RunCopy() {
  TCopyCmdLine cmd;
  try {
    // The copy options are the parameters after "copy".
    cmd.Parse(std::vector<std::string>(FParams.Items().begin() + 1, FParams.Items().end()));
  } catch (const Exception& e) {
    // Sinks are attached with no log or report file because the options that name them could not
    // be read.
    AttachSinks("", "", "copy");
    Fail("copy: " + e.Message() + " Run " + FExeName + " copy --help for the options.");
    return false;
  }
  // Help is printed and succeeds without any logon.
  if (cmd.Help) {
    std::fputs(TCopyCmdLine::HelpText(FExeName).c_str(), FOut);
    return true;
  }
  if (!AttachSinks(cmd.Log, cmd.Report, "copy")) return false;
  auto* sessions = dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory);
  // A copy needs a convert session factory and two distinct database factories.
  if (!sessions || !FSourceDBObjectFactory || !FDestDBObjectFactory ||
      FSourceDBObjectFactory == FDestDBObjectFactory) {
    Fail("copy: this program has no source and target database to copy between.");
    return false;
  }
  if (!cmd.Save.empty()) {
    // The window opens a session file in the wizard of its extension's
    // kind: the file of this copy takes the extension of its own kind.
    const std::string kind = cmd.SessionKind();
    const std::string ext = "." + sessions->GetFileSetting(kind).DefaultExt;
    const std::filesystem::path save(cmd.Save);
    // For example, with a default extension .E, "--save dir/out" becomes "dir/out.E". "--save
    // dir/out.bak" fails and suggests "dir/out.E".
    if (!save.has_extension()) {
      cmd.Save += ext;
    } else if (save.extension().string() != ext) {
      Fail("copy: --save " + cmd.Save + ": this copy is a " + KindWords(kind) +
           " session, and its file ends in " + ext + " (for example " +
           (save.parent_path() / save.stem()).string() + ext +
           "); the window opens a file by its extension.");
      return false;
    }
  }
  std::string runFile;
  std::string tempFolder;
  TUniConnection* rehearsal = nullptr;
  try {
    // The order is files checked, then a password fetched only for an enciphered file, then the
    // logon, then the checks, all before anything is written.
    TCopyCmdHandler copy(cmd, *sessions, *FSourceDBObjectFactory, *FDestDBObjectFactory);
    copy.CheckFiles();
    std::string password;
    if (const std::string file = copy.EncipheredFile(); !file.empty())
      password = CopyPassword(cmd.PasswordEnv, file);
    copy.Logon(password);
    copy.Check();
    // A dry run returns before the folder or rehearsal exists, so it leaves nothing to clean up.
    if (cmd.DryRun) {
      std::fputs(copy.DryRunText().c_str(), FOut);
      return true;
    }
    // The session goes into a private folder first: a --save file is
    // replaced whole, never merged with what it held before.
    std::string tmpl =
        (std::getenv("TMPDIR") && *std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    tmpl += "/tabulo-copy-XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw Exception("Cannot create a temporary folder in " + tmpl);
    tempFolder = tmpl;
    const std::string targetName = copy.TargetFile();
    if (cmd.Plan) {
      // A plan makes nothing: a missing target is planned as an empty
      // database of the private folder, a missing table inside the plan.
      if (copy.TargetIsNew()) {
        FCmdLineLogger.Info(copy.TargetFile() +
                            " does not exist: planned against an empty database.");
        copy.PlanIntoScratch(tempFolder + "/target.db");
      }
      // The table is made inside the target's rehearsal, which the plan's
      // run goes on in; it ends (rolled back) with this copy.
      rehearsal = &FDestDBObjectFactory->GetConnection();
      rehearsal->BeginRehearsal();
      copy.CreateMissingTable();
      // Setting FPlan makes RunSessionFileAs plan instead of run; it is cleared after the try
      // block.
      FPlan = true;
    } else {
      if (copy.TargetIsNew()) {
        copy.CreateTarget();
        FCmdLineLogger.Info("created " + copy.TargetFile());
      }
      copy.CreateMissingTable();
    }
    // The run file's extension is its kind's default, so the session factory reads it as that
    // kind.
    runFile = tempFolder + "/copy." + sessions->GetFileSetting(cmd.SessionKind()).DefaultExt;
    const bool secret = copy.WriteSession(runFile, password);
    if (!cmd.Save.empty()) {
      // A stored password, even enciphered, is for its owner's eyes only;
      // a save that fails leaves no file where there was none.
      const std::string bytes = ReadTextFile(runFile);
      AtomicRewriteFile(cmd.Save, [&](const std::string& copy) {
        // The restriction is applied before the bytes are written, for a session that stores a
        // password.
        if (secret) RestrictToOwner(copy);
        AtomicWriteFile(copy, bytes);
      });
      FCmdLineLogger.Info("session saved to " + FullPath(cmd.Save));
    }
    const std::string what =
        (cmd.Plan ? "plan of copy " : "copy ") + copy.SourceFile() + " -> " + targetName;
    FCmdLineLogger.Info(what);
    // The report names the session only when it was saved, by the saved file's full path.
    RunSessionFileAs(runFile, what, cmd.Save.empty() ? std::string() : FullPath(cmd.Save));
  } catch (const Exception& e) {
    // Any exception fails the copy, and the cleanup below runs either way.
    Fail("copy: " + e.Message());
  }
  // The rehearsal ends and FPlan is cleared so that later runs are not plans.
  if (rehearsal) rehearsal->EndRehearsal();
  FPlan = false;
  if (!tempFolder.empty()) {
    std::error_code ec;
    // remove_all with an error code does not throw, so a folder left behind does not fail the
    // copy.
    std::filesystem::remove_all(tempFolder, ec);
  }
  // The answer counts every failure, including those that RunSessionFileAs recorded.
  return FOutcome.Failures() == 0;
}
