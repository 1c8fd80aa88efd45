// Batch options and the batch script: checks, derived names, the script's
// line with hostile file names, logon sections in the session file, and the
// crontab task list through a stand-in crontab command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "CrontabStandIn.h"
#include "TestSupport.h"
#include "UAppConfig.h"
#include "UBatchFileCreator.h"
#include "UCrontabScheduler.h"
#include "UDbRegistration.h"
#include "UException.h"
#include "UIniFile.h"
#include "ULogonBatchFileCreator.h"
#include "ULogonBatchOptions.h"
#include "UScheduledTask.h"
#include "USqliteDBLogonOption.h"

using tabulo::test::ReadFile;
using tabulo::test::RunShell;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

namespace {

// Returns only the permission bits; the result of stat is not checked, so a missing file reads as
// mode 0.
unsigned Mode(const std::string& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_mode & 0777;
}

// Validate checks the three names in a fixed order. Each pass expects the message for the first
// field still empty, then fills that field so the next pass reaches the next check.
TEST(BatchOptionsTest, ValidateNamesTheFirstMissingFile) {
  TLogonBatchOptions o;
  struct Step {
    std::string* Field;
    const char* Message;
  } steps[] = {{&o.SessionFile, "Please enter sessoin file name."},
               {&o.LogFile, "Please enter log file name."},
               {&o.BatchFile, "Please enter batch file name."}};
  for (const auto& s : steps) {
    EXPECT_FALSE(o.Validate());
    EXPECT_EQ(o.ErrorMessage, s.Message);
    *s.Field = "x";
  }

  // A batch file is made only for a saved session, and never in place of
  // it (nor its log file in place of either).
  TempDir dir;
  const std::string session = dir.File("s.uld");
  struct Case {
    std::string Session, Log, Batch;
    std::string Message;  // empty: accepted
  } cases[] = {
      {dir.File("gone.uld"), dir.File("s.log"), dir.File("s.sh"),
       "The session file \"" + dir.File("gone.uld") +
           "\" does not exist. Save the session first, or choose a saved session file."},
      {session, dir.File("s.log"), session,
       "The batch file cannot be the session file \"" + session +
           "\" that it runs. Choose another name for the batch file."},
      {session, dir.File("s.log"), dir.File("sub/../s.uld"),
       "The batch file cannot be the session file \"" + session +
           "\" that it runs. Choose another name for the batch file."},
      {session, session, dir.File("s.sh"),
       "The log file cannot be the session file \"" + session +
           "\" that it runs. Choose another name for the log file."},
      {session, dir.File("s.sh"), dir.File("s.sh"),
       "The batch file and the log file are both \"" + dir.File("s.sh") +
           "\". Choose two different names."},
      {session, dir.File("s.log"), dir.File("s.sh"), ""},
  };
  // The session file is written only now, so "gone.uld" never exists. The "sub" directory lets
  // "sub/../s.uld" resolve to the session file, so the check sees through the path text.
  WriteFile(session, "[Load]\n");
  std::filesystem::create_directories(dir.File("sub"));
  for (const auto& c : cases) {
    o.SessionFile = c.Session;
    o.LogFile = c.Log;
    o.BatchFile = c.Batch;
    // Validate must accept exactly the case whose message is empty; the batch name is printed to
    // show which case failed.
    EXPECT_EQ(o.Validate(), c.Message.empty()) << c.Batch;
    if (!c.Message.empty()) {
      EXPECT_EQ(o.ErrorMessage, c.Message);
    }
  }

  // A logon option that fails its own check comes first.
  TSqliteDBLogonOption source;
  // Once a source logon option is set, its own check runs before the file checks; an unconfigured
  // Sqlite option fails even though every name is valid.
  o.SourceLogonOption = &source;
  EXPECT_FALSE(o.Validate());
  EXPECT_EQ(o.ErrorMessage, "Please choose Sqlite file.");
}

// The last extension of the file name is replaced by .log and .sh, or they are appended when there
// is none. The dot in the "v1.2" directory is not an extension, and "a.b.ulq" keeps "a.b".
TEST(BatchOptionsTest, LogAndBatchNamesComeFromTheSessionFile) {
  struct Case {
    const char* Session;
    const char* Log;
    const char* Batch;
  } cases[] = {{"/data/orders.uld", "/data/orders.log", "/data/orders.sh"},
               {"/data/v1.2/orders", "/data/v1.2/orders.log", "/data/v1.2/orders.sh"},
               {"a.b.ulq", "a.b.log", "a.b.sh"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TBatchOptions::DeriveLogFile(c.Session), c.Log);
    EXPECT_EQ(TBatchOptions::DeriveBatchFile(c.Session), c.Batch);
  }
}

TEST(BatchOptionsTest, HidePasswordMasksOnlyTheQuotedPassword) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {" sqlite_database=\"a.db\" sqlite_password=\"s3cr\" sqlite_unicode=\"false\"",
       " sqlite_database=\"a.db\" sqlite_password=\"******\" sqlite_unicode=\"false\""},
      {" sqlite_database=\"a.db\" sqlite_password=\"\"",
       " sqlite_database=\"a.db\" sqlite_password=\"******\""},
      {" sqlite_database=\"a.db\"", " sqlite_database=\"a.db\""},
  };
  // With one argument, any quoted value after sqlite_password=, even an empty one, becomes six
  // asterisks; text without that parameter comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(TLogonBatchOptions::HidePassword(c.In), c.Out);

  // A connection without a password shows no password parameter at all.
  EXPECT_EQ(TLogonBatchOptions::HidePassword(
                " sqlite_database=\"a b.db\" sqlite_password=\"\" sqlite_unicode=\"\"", ""),
            " sqlite_database=\"a b.db\" sqlite_unicode=\"\"");

  // A password holding a double quote is masked as a whole when it is known.
  const std::string quoted =
      " sqlite_database=\"a.db\" sqlite_password=\"ab\"cd\" sqlite_unicode=\"\"";
  // With an empty known password the whole parameter is dropped. With a known password, the quoted
  // value is matched as that whole password, so its inner double quote does not end the mask
  // early.
  EXPECT_EQ(TLogonBatchOptions::HidePassword(quoted, "ab\"cd"),
            " sqlite_database=\"a.db\" sqlite_password=\"******\" sqlite_unicode=\"\"");
}

// Each name, with blanks, a dollar sign, quotes or a backslash, must survive CreateBatchFile and
// be parsed back by LoadFromScript. The program path with its blank and the key "session" must
// come back too.
TEST(BatchOptionsTest, TheScriptsLineIsReadBack) {
  TempDir dir;
  for (const char* name : {"plain.uld", "with blank.uld", "dollar$HOME.uld", "single'quote.uld",
                           "quote\"d.uld", "back\\slash.uld"}) {
    TLogonBatchOptions o;
    o.Program = "/opt/tabulo dir/tabulo";
    o.SessionFile = dir.File(name);
    o.LogFile = dir.File(std::string(name) + ".log");
    o.BatchFile = dir.File("run.sh");
    o.CreateBatchFile();
    TLogonBatchOptions back;
    ASSERT_TRUE(back.LoadFromScript(o.BatchFile)) << name;
    EXPECT_EQ(back.Program, o.Program);
    EXPECT_EQ(back.Key, "session");
    EXPECT_EQ(back.SessionFile, o.SessionFile);
    EXPECT_EQ(back.LogFile, o.LogFile);
  }
  TLogonBatchOptions other;
  WriteFile(dir.File("other.sh"), "#!/bin/sh\nrm -rf \"$HOME/x\"\n");
  // A script not in the program's own form, or a missing one, makes LoadFromScript return false
  // and leaves the fields empty.
  EXPECT_FALSE(other.LoadFromScript(dir.File("other.sh")));
  EXPECT_FALSE(other.LoadFromScript(dir.File("missing.sh")));
  EXPECT_TRUE(other.SessionFile.empty());

  std::vector<std::string> words;
  // Splits like sh on literal text: quotes and backslash escapes join into words, adjacent quoted
  // parts concatenate ("b c" then "d" gives "b cd"), and "#" starts a comment.
  EXPECT_TRUE(TBatchOptions::ShellWords("a 'b c'\"d\" e\\ f # comment", words));
  EXPECT_EQ(words, (std::vector<std::string>{"a", "b cd", "e f"}));
  // Anything sh would expand, even inside double quotes, and an unclosed quote return false, so an
  // accepted line means only its literal words.
  for (const char* line : {"a $b", "a `b`", "a \"$b\"", "a 'open"})
    EXPECT_FALSE(TBatchOptions::ShellWords(line, words)) << line;
}

// A file of the user's own at the batch file's name is replaced only with
// its content kept as ".bak"; the same script written again keeps no copy.
TEST(BatchOptionsTest, AnotherFileAtTheBatchNameIsKeptAsBak) {
  TempDir dir;
  TLogonBatchOptions o;
  o.Program = "/opt/tabulo";
  o.SessionFile = dir.File("s.uld");
  o.LogFile = dir.File("s.log");
  o.BatchFile = dir.File("s.sh");
  // With no file at the batch name there is nothing to replace.
  EXPECT_FALSE(o.ReplacesOtherContent());
  const std::string mine = "#!/bin/sh\necho my own script\n";
  WriteFile(o.BatchFile, mine);
  // A file whose content differs from this script's text counts as other content.
  EXPECT_TRUE(o.ReplacesOtherContent());
  o.CreateBatchFile();
  EXPECT_EQ(ReadFile(o.BatchFile), o.ScriptText());
  // The first write moves the user's content to ".bak".
  EXPECT_EQ(ReadFile(o.BatchFile + ".bak"), mine);
  // The file now holds this very script, so nothing would be replaced.
  EXPECT_FALSE(o.ReplacesOtherContent());
  o.CreateBatchFile();
  // The second write keeps no copy, so the ".bak" still holds the user's script rather than the
  // generated one.
  EXPECT_EQ(ReadFile(o.BatchFile + ".bak"), mine);
}

// Only the log's last run decides the outcome: a later failure hides an earlier success, and a
// later success hides an earlier failure. The prefix is the run's timestamp cut to the minute.
// When the command line's summary line follows the copy, that summary gives the words.
TEST(ScheduledTaskTest, LastRunOutcomeComesFromTheLogsLastRun) {
  TempDir dir;
  const std::string ok =
      "[2026-12-13 02:30:00:001] [info]\tStart Convert\n"
      "[2026-12-13 02:30:01:002] [info]\tTotal Convert Records: 1200\n"
      "[2026-12-13 02:30:01:003] [info]\tEnd Convert\n";
  const std::string failedCopy =
      "[2026-12-14 02:30:00:001] [info]\tStart Convert\n"
      "[2026-12-14 02:30:00:002] [info]\tConvert Failed\n"
      "[2026-12-14 02:30:00:003] [info]\tConvertSessionExecutor.Convert GridDataConverter.Execute "
      "Exception\n"
      "[2026-12-14 02:30:00:004] [info]\tno such table: t\n"
      "[2026-12-14 02:30:00:005] [info]\tTotal Convert Records: 0\n"
      "[2026-12-14 02:30:00:006] [info]\tEnd Convert\n";
  const std::string failedLogon =
      "[2026-12-15 02:30:00:001] [error]\tCan not via ini login database /d/a.db. File not found\n";
  struct Case {
    std::string Log;
    const char* Outcome;
  } cases[] = {
      {"", "Not run yet"},
      {ok, "2026-12-13 02:30: 1200 records copied"},
      {ok + failedCopy, "2026-12-14 02:30: failed: no such table: t"},
      {ok + failedLogon,
       "2026-12-15 02:30: failed: Can not via ini login database /d/a.db. File not found"},
      {failedCopy + ok, "2026-12-13 02:30: 1200 records copied"},
      {"[2026-12-16 02:30:00:001] [info]\tStart Convert\n", "2026-12-16 02:30: did not finish"},
      // The command line's account of the run after its copy gives the
      // outcome: a run stopped at the error limit copied rows, yet no item
      // succeeded.
      {ok + "[2026-12-13 02:30:01:004] [info]\tsession file: /s.uld: 1200 rows copied, 1 of 1 "
            "items succeeded.\n",
       "2026-12-13 02:30: succeeded: 1200 rows copied, 1 of 1 items succeeded"},
      {"[2026-12-17 02:30:00:001] [info]\tStart Convert\n"
       "[2026-12-17 02:30:00:002] [info]\tTotal Convert Records: 5\n"
       "[2026-12-17 02:30:00:003] [info]\tEnd Convert\n"
       "[2026-12-17 02:30:00:004] [warn]\tsession file: /s.uld: 0 of 1 items copied only part "
       "of their rows.\n"
       "[2026-12-17 02:30:00:005] [info]\tsession file: /s.uld: 5 rows copied, 0 of 1 items "
       "succeeded.\n",
       "2026-12-17 02:30: partly: 5 rows copied, 0 of 1 items succeeded"},
      {failedCopy + "[2026-12-14 02:30:00:007] [error]\tsession file: /s.uld: 1 of 1 items "
                    "failed: no such table: t\n"
                    "[2026-12-14 02:30:00:008] [info]\tsession file: /s.uld: 0 rows copied, 0 of "
                    "1 items succeeded.\n",
       "2026-12-14 02:30: failed: 0 rows copied, 0 of 1 items succeeded; no such table: t"},
  };
  // Every case overwrites the same log, so no earlier case leaks into the next.
  for (const auto& c : cases) {
    WriteFile(dir.File("run.log"), c.Log);
    EXPECT_EQ(TScheduledTask::LastRunOutcome(dir.File("run.log")), c.Outcome) << c.Log;
  }
  // A missing log reads the same as an empty one.
  EXPECT_EQ(TScheduledTask::LastRunOutcome(dir.File("missing.log")), "Not run yet");
}

// The script hands every file name to the program unchanged, whatever it
// holds: a stand-in program prints the arguments it receives.
TEST(BatchOptionsTest, ScriptPassesHostileFileNamesThroughUnchanged) {
  TempDir dir;
  const std::string program = dir.File("print args");
  WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
  ::chmod(program.c_str(), 0700);
  const char* names[] = {"plain.uld",    "with blank.uld",   "dollar$HOME.uld", "back`id`tick.uld",
                         "quote\"d.uld", "single'quote.uld", "back\\slash.uld"};
  for (const char* name : names) {
    TLogonBatchOptions o;
    o.Program = program;
    o.SessionFile = dir.File(name);
    o.LogFile = dir.File("run.log");
    o.BatchFile = dir.File("run.sh");
    o.CreateBatchFile();
    // The script is executable and readable by its owner only.
    EXPECT_EQ(Mode(o.BatchFile), 0700u);
    const std::string script = ReadFile(o.BatchFile);
    // rfind at position 0 checks that the script starts with the sh line.
    EXPECT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
    // env -i clears the environment, so a "$HOME" wrongly expanded becomes empty and changes the
    // printed argument.
    auto r = RunShell("env -i /bin/sh '" + o.BatchFile + "'");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // Both arguments arrive byte for byte, so no dollar sign, backtick, quote or backslash in a
    // name was interpreted.
    EXPECT_EQ(r.Out, "session=" + o.SessionFile + "\nlogfile=" + o.LogFile + "\n") << name;
  }
  // A plain name keeps the double-quoted line.
  TLogonBatchOptions o;
  o.Program = "/usr/bin/tabulo";
  o.SessionFile = "/d/a.uld";
  o.LogFile = "/d/a.log";
  // For a plain name, the program and each value are in double quotes, with two blanks after the
  // program.
  EXPECT_EQ(o.BatchLine(), "\"/usr/bin/tabulo\"  session=\"/d/a.uld\" logfile=\"/d/a.log\"");
}

// CreateBatchFile writes the source and target logon options as the SourceDB and TargetDB sections
// of the session file.
TEST(BatchOptionsTest, LogonSectionsGoToTheSessionFileOnlyWithTheirPasswordEnciphered) {
  RegisterDbClasses();
  TempDir dir;
  TSqliteDBLogonOption source, target;
  source.SetDatabase(dir.File("src.db"));
  source.SetPassword("s3cret-pass");
  target.SetDatabase(dir.File("dst.db"));
  TLogonBatchOptions o;
  o.SourceLogonOption = &source;
  o.TargetLogonOption = &target;
  o.SessionFile = dir.File("copy.uld");
  o.LogFile = dir.File("copy.log");
  o.BatchFile = dir.File("copy.sh");
  WriteFile(o.SessionFile, "[Load]\r\nConvertType=TableToTable\r\n");
  // Even where the keyring is the chosen store, the script's session keeps
  // its password where an unattended run (cron) can read it: the key file.
  struct TConfigScope {
    // Saves the current configuration and puts it back in the destructor, so the keyring setting
    // does not reach later tests.
    TAppConfig Saved = TAppConfig::Current();
    ~TConfigScope() { TAppConfig::SetCurrent(Saved); }
  } scope;
  TAppConfig keyring = scope.Saved;
  keyring.PasswordStore = "keyring";
  TAppConfig::SetCurrent(keyring);
  o.CreateBatchFile();

  // Once the session file holds a password, it has no group or other permission bits.
  EXPECT_EQ(Mode(o.SessionFile) & 077, 0u);
  const std::string session = ReadFile(o.SessionFile);
  // The clear password appears in neither the session file nor the script.
  EXPECT_EQ(session.find("s3cret-pass"), std::string::npos);
  EXPECT_EQ(ReadFile(o.BatchFile).find("s3cret-pass"), std::string::npos);
  TIniFile ini(o.SessionFile);
  // The Load section written before survives the added sections.
  EXPECT_EQ(ini.ReadString("Load", "ConvertType", ""), "TableToTable");
  // The stored value starts with "kf1:", the form written for the key file even though the keyring
  // is chosen.
  EXPECT_EQ(ini.ReadString("SourceDB", "Password", "").substr(0, 4), "kf1:");
  TSqliteDBLogonOption back;
  back.LoadFromIni(o.SessionFile, "SourceDB");
  EXPECT_EQ(back.GetDatabase(), dir.File("src.db"));
  // LoadFromIni turns the stored value back into the original password.
  EXPECT_EQ(back.GetPassword(), "s3cret-pass");
  back.LoadFromIni(o.SessionFile, "TargetDB");
  EXPECT_EQ(back.GetDatabase(), dir.File("dst.db"));
}

// Stands in for the window: Prefill joins the three names with '|' into the caller's string, and
// Execute always accepts.
class RecordingDialog : public TBatchFileCreator::TDialog {
 public:
  explicit RecordingDialog(std::string* seen) : Seen(seen) {}
  void Prefill(const std::string& s, const std::string& l, const std::string& b) override {
    *Seen = s + "|" + l + "|" + b;
  }
  bool Execute() override { return true; }
  std::string* Seen;
};

TEST(BatchFileCreatorTest, ForASessionTheDialogGetsTheDerivedNames) {
  TSqliteDBLogonOption source, target;
  TLogonBatchFileCreator creator(&source, &target);
  // With no dialog maker set there is nothing to show, so ExecuteForSession returns false.
  EXPECT_FALSE(creator.ExecuteForSession("/d/a.uld"));  // no window layer: nothing shown
  std::string seen;
  TLogonOption* given[2] = {};
  // The maker is set on the class, not on the creator; it records the two options it receives so
  // the test can check they are the creator's own.
  TLogonBatchFileCreator::SetDialogMaker([&](TLogonOption* s, TLogonOption* t) {
    given[0] = s;
    given[1] = t;
    return std::make_unique<RecordingDialog>(&seen);
  });
  EXPECT_TRUE(creator.ExecuteForSession("/d/a.uld"));
  // The log and batch names are derived from "/d/a.uld" the same way as DeriveLogFile and
  // DeriveBatchFile do.
  EXPECT_EQ(seen, "/d/a.uld|/d/a.log|/d/a.sh");
  EXPECT_EQ(given[0], &source);
  EXPECT_EQ(given[1], &target);
  // Clearing the class-wide maker keeps this dialog from reaching later tests.
  TLogonBatchFileCreator::SetDialogMaker(nullptr);
}

class CrontabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Table = Dir.File("table");
    Scheduler.CrontabCommand = tabulo::test::WriteCrontabStandIn(Dir.Path().string(), Table);
  }
  TempDir Dir;
  std::string Table;
  TCrontabScheduler Scheduler;
};

TEST_F(CrontabTest, AddsListsEditsAndRemovesOnlyItsMarkedLines) {
  EXPECT_TRUE(Scheduler.List().empty());
  WriteFile(Table, "MAILTO=me\n0 1 * * * /usr/bin/backup\n");
  const TCrontabScheduler::TTask a{"30 2 * * 1-5", Dir.File("night run.sh")};
  const TCrontabScheduler::TTask b{"@daily", Dir.File("100%'s.sh")};
  Scheduler.Add(a);
  Scheduler.Add(b);
  // List holds only the lines the scheduler added, in order, with the blank and the quote in their
  // names read back unchanged; MAILTO and the backup line are not listed.
  EXPECT_EQ(Scheduler.List(), (std::vector<TCrontabScheduler::TTask>{a, b}));
  EXPECT_NE(ReadFile(Table).find("\\%"), std::string::npos);  // cron reads "%" as a line break

  // Edit finds the task by its script and changes only its schedule.
  Scheduler.Edit({"0 3 * * *", a.Script});
  EXPECT_EQ(Scheduler.List()[0].Schedule, "0 3 * * *");
  // Remove answers how many lines it removed for the script; none remain the second time.
  EXPECT_EQ(Scheduler.Remove(b.Script), 1);
  EXPECT_EQ(Scheduler.Remove(b.Script), 0);
  // Foreign lines stay first and byte for byte; FormatLine gives the exact text of the remaining
  // line.
  EXPECT_EQ(ReadFile(Table), "MAILTO=me\n0 1 * * * /usr/bin/backup\n" +
                                 TCrontabScheduler::FormatLine({"0 3 * * *", a.Script}) + "\n");
}

TEST_F(CrontabTest, ScheduleReplaceAndRemoveTaskTouchOneLineOnly) {
  // The foreign text has a blank line, extra spaces and a "# tabulo-ish" comment, which must not
  // be taken for the scheduler's mark.
  const std::string foreign = "MAILTO=me\n\n0 1 * * *   /usr/bin/backup # tabulo-ish\n";
  WriteFile(Table, foreign);
  const std::string script = Dir.File("a.sh");
  Scheduler.Schedule({"0 2 * * *", script});
  Scheduler.Schedule({"0 3 * * *", script});  // the same script: its line changes
  // Schedule rewrote the existing line rather than adding one. A line is the schedule, a blank,
  // the quoted script and " # tabulo".
  EXPECT_EQ(ReadFile(Table), foreign + "0 3 * * * \"" + script + "\" # tabulo\n");
  EXPECT_EQ(Scheduler.ScheduleOf(script), "0 3 * * *");
  // A script with no line has an empty schedule.
  EXPECT_EQ(Scheduler.ScheduleOf(Dir.File("b.sh")), "");

  // Add, unlike Schedule, adds a second line for the same script; Replace matches schedule and
  // script together, so only the hourly line changes.
  Scheduler.Add({"@hourly", script});  // a second line of the same script
  Scheduler.Replace({"@hourly", script}, {"*/10 * * * *", script});
  EXPECT_EQ(Scheduler.List(), (std::vector<TCrontabScheduler::TTask>{{"0 3 * * *", script},
                                                                     {"*/10 * * * *", script}}));
  Scheduler.RemoveTask({"0 3 * * *", script});
  EXPECT_EQ(ReadFile(Table), foreign + "*/10 * * * * \"" + script + "\" # tabulo\n");
  // RemoveTask and Replace throw when no line has that exact schedule and script.
  EXPECT_THROW(Scheduler.RemoveTask({"0 3 * * *", script}), Exception);
  EXPECT_THROW(Scheduler.Replace({"0 3 * * *", script}, {"0 4 * * *", script}), Exception);
  Scheduler.RemoveTask({"*/10 * * * *", script});
  // With the last task gone, the foreign text is left exactly as it was written.
  EXPECT_EQ(ReadFile(Table), foreign);
}

// A marked line the user commented out is a disabled task: listed as
// such, kept disabled by an edit, enabled only when asked, and every other
// change leaves it byte for byte.
TEST_F(CrontabTest, ADisabledLineStaysDisabledUnlessEnabled) {
  const std::string script = Dir.File("disabled.sh");
  const std::string disabled = "#0 1 * * * \"" + script + "\" # tabulo\n";
  const std::string foreign = "MAILTO=me\n# 5 4 * * * /usr/bin/report\n";
  WriteFile(Table, foreign + disabled);
  // The third field false marks a disabled task.
  const TCrontabScheduler::TTask off{"0 1 * * *", script, false};
  // A marked line after "#" is listed as disabled; the foreign "# 5 4 ..." line has no mark and is
  // ignored.
  ASSERT_EQ(Scheduler.List(), std::vector<TCrontabScheduler::TTask>{off});
  const TScheduledTask shown = TScheduledTask::Read(Scheduler.List()[0]);
  // Read puts "Disabled: " before the schedule's description.
  EXPECT_EQ(shown.ScheduleText, "Disabled: Every day at 01:00");

  // Another task's changes leave the line as it was.
  const std::string other = Dir.File("other.sh");
  Scheduler.Schedule({"0 3 * * *", other});
  Scheduler.RemoveTask({"0 3 * * *", other});
  // Adding and removing another task rewrites nothing else.
  EXPECT_EQ(ReadFile(Table), foreign + disabled);

  // An edit of its schedule keeps it disabled; enabling it makes it live.
  Scheduler.Replace(off, {"30 2 * * *", script, false});
  // Replacing with a disabled task keeps the leading "#".
  EXPECT_EQ(ReadFile(Table), foreign + "#30 2 * * * \"" + script + "\" # tabulo\n");
  // Edit keeps the "#" of the line it changes.
  Scheduler.Edit({"45 2 * * *", script});
  EXPECT_EQ(ReadFile(Table), foreign + "#45 2 * * * \"" + script + "\" # tabulo\n");
  // Only a Replace to an enabled task drops the "#".
  Scheduler.Replace({"45 2 * * *", script, false}, {"45 2 * * *", script, true});
  EXPECT_EQ(ReadFile(Table), foreign + "45 2 * * * \"" + script + "\" # tabulo\n");
  // A line commented out with a blank after "#" is read the same way.
  WriteFile(Table, "# 0 1 * * * \"" + script + "\" # tabulo\n");
  // A blank after "#" is read the same as none.
  EXPECT_EQ(Scheduler.List(), std::vector<TCrontabScheduler::TTask>{off});
}

TEST_F(CrontabTest, AvailabilityFollowsTheCommandSetting) {
  // The command is checked before use: a path must exist, and a bare name is looked up on PATH.
  EXPECT_TRUE(Scheduler.IsAvailable());
  Scheduler.CrontabCommand = Dir.File("missing");
  EXPECT_FALSE(Scheduler.IsAvailable());
  // The message for a missing command names how to install cron.
  EXPECT_NE(Scheduler.MissingCommandMessage().find("apt-get install cron"), std::string::npos);
  Scheduler.CrontabCommand = "sh";  // found on the PATH
  EXPECT_TRUE(Scheduler.IsAvailable());
  Scheduler.CrontabCommand = "no-such-command-anywhere";
  EXPECT_FALSE(Scheduler.IsAvailable());
  // A new scheduler uses the plain "crontab" command.
  EXPECT_EQ(TCrontabScheduler().CrontabCommand, "crontab");
}

TEST_F(CrontabTest, RefusesSchedulesAndNamesThatWouldAddLines) {
  // A wrong field count, an unknown "@" word, a line break or shell text fails the check, and Add
  // refuses each.
  for (const char* s :
       {"* * * *", "* * * * * *", "@sometimes", "0 1 * * *\n* * * * *", "0 1 * * ; rm"}) {
    EXPECT_FALSE(TCrontabScheduler::IsValidSchedule(s)) << s;
    EXPECT_THROW(Scheduler.Add({s, "/x.sh"}), Exception) << s;
  }
  // A script path with a line break is refused too.
  EXPECT_THROW(Scheduler.Add({"@hourly", "/x.sh\n* * * * * evil"}), Exception);
  // No refused Add created the table file.
  EXPECT_FALSE(std::filesystem::exists(Table));
  for (const char* s : {"*/5 * * * *", "0 2 1,15 jan-jun mon", "@reboot"})
    EXPECT_TRUE(TCrontabScheduler::IsValidSchedule(s)) << s;
}

TEST_F(CrontabTest, RunStartsTheScriptAndAnswersItsExitCode) {
  const std::string script = Dir.File("job.sh");
  WriteFile(script, "#!/bin/sh\necho ran > '" + Dir.File("ran") + "'\nexit 3\n");
  // Run starts the script and answers its exit status, 3 here; the file it writes shows it really
  // ran.
  EXPECT_EQ(Scheduler.Run(script), 3);
  EXPECT_EQ(ReadFile(Dir.File("ran")), "ran\n");
}

}  // namespace

namespace {

// The script made for a session, run by sh from a clean environment, logs
// on from the session file's sections and copies the rows.
TEST(BatchScriptTest, ScriptRunByShCopiesTheSession) {
  RegisterDbClasses();
  TempDir dir;
  const std::string source = dir.File("my source.db"), target = dir.File("target.db");
  WriteFile(source, "");
  WriteFile(target, "");
  WriteFile(dir.File("s.sql"),
            "create table t(id integer primary key, name text, d text);"
            "insert into t values (1, 'a', '2024-01-31'), (2, NULL, NULL), (3, 'c''s', '');");
  WriteFile(dir.File("t.sql"), "create table t(id integer primary key, name text, d date);");
  // Tabulo runs each SQL file against its database to create the tables; the source gets three
  // rows with NULLs, a doubled quote and an empty text.
  ASSERT_EQ(
      tabulo::test::RunTabulo({"dest_sql=" + dir.File("s.sql"), "database=" + source}).ExitCode, 0);
  ASSERT_EQ(
      tabulo::test::RunTabulo({"dest_sql=" + dir.File("t.sql"), "database=" + target}).ExitCode, 0);

  TSqliteDBLogonOption sourceLogon, targetLogon;
  sourceLogon.SetDatabase(source);
  targetLogon.SetDatabase(target);
  TLogonBatchOptions o;
  o.Program = TABULO_EXE;
  o.SourceLogonOption = &sourceLogon;
  o.TargetLogonOption = &targetLogon;
  o.SessionFile = dir.File("copy t.uld");
  // The derived names are "copy t.log" and "copy t.sh", blanks kept.
  o.LogFile = TBatchOptions::DeriveLogFile(o.SessionFile);
  o.BatchFile = TBatchOptions::DeriveBatchFile(o.SessionFile);
  WriteFile(o.SessionFile,
            "[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
            "SourceTable=t\r\nDestTable=t\r\n");
  // Validate passes: the session file exists and the three names differ.
  ASSERT_TRUE(o.Validate()) << o.ErrorMessage;
  o.CreateBatchFile();

  // Only HOME is set, as under cron, so the script must not rely on any other variable.
  auto r = RunShell("env -i HOME='" + dir.Path().string() + "' /bin/sh '" + o.BatchFile + "'");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_NE(ReadFile(dir.File("copy t.log")).find("3 records"), std::string::npos)
      << ReadFile(dir.File("copy t.log"));
  // The whole script is the sh line and one line calling the program.
  EXPECT_EQ(ReadFile(o.BatchFile), "#!/bin/sh\n\"" + std::string(TABULO_EXE) + "\"  session=\"" +
                                       o.SessionFile + "\" logfile=\"" + o.LogFile + "\"\n");
  // substr(16) skips the minute-precision timestamp, so the check does not depend on when the test
  // runs.
  EXPECT_EQ(TScheduledTask::LastRunOutcome(o.LogFile).substr(16),
            ": succeeded: 3 rows copied, 1 of 1 items succeeded");

  // Run again, the rows are there already: stopped at the error limit, the
  // item did not succeed, and the task list says so.
  std::string text = ReadFile(o.SessionFile);
  // ErrorsToAllow=1 is put in the Load section just before DestTable.
  WriteFile(o.SessionFile, text.insert(text.find("DestTable=t"), "ErrorsToAllow=1\r\n"));
  r = RunShell("env -i HOME='" + dir.Path().string() + "' /bin/sh '" + o.BatchFile + "'");
  // Exit code 2 reports a run where rows already present stopped the item at the error limit.
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(TScheduledTask::LastRunOutcome(o.LogFile).substr(16),
            ": partly: 0 rows copied, 0 of 1 items succeeded")
      << ReadFile(o.LogFile);
}

}  // namespace
