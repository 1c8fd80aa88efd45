// The command-line processor in-process: parameters, logon from parameters
// and from session sections, SQL files against each side, workspaces, bad
// input, and the exit code of each run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "UClonaroSessionObjectFactory.h"
#include "UCmdLineOutcome.h"
#include "UDBConvertCmdLineProcessor.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UStderrLogAppender.h"
#include "UUniConnection.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

namespace {

// A processor whose session runs are recorded instead of copied: the
// command line's own decisions are under test here; the copy is tested
// through the built program.
class RecordingProcessor : public TDBConvertCmdLineProcessor {
 public:
  using TDBConvertCmdLineProcessor::TDBConvertCmdLineProcessor;
  // The file names handed to RunSessionFile, each followed by ";", in call order; a run of a.uld
  // then b.ulq leaves "a.uld;b.ulq;", and a run that never reaches a session leaves it empty.
  std::string Ran;

 protected:
  // Records instead of copying, so the tests see which sessions the command line chose and in what
  // order without any rows moving.
  void RunSessionFile(const std::string& fileName) override { Ran += fileName + ";"; }
};

// Gives each run a fresh processor wired to two SQLite factories and to temporary files for
// standard output and standard error, so a test can read back what the processor printed.
class CmdLineProcessorTest : public ::testing::Test {
 protected:
  // Some tests call SetUp again between cases to get new factories and new output files, so each
  // case's error text and connections are its own.
  void SetUp() override {
    RegisterDbClasses();
    Source = std::make_unique<TDBObjectFactory>("Sqlite");
    Target = std::make_unique<TDBObjectFactory>("Sqlite");
    Err = std::tmpfile();
    Out = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(Err);
    std::fclose(Out);
  }

  // Runs the processor on args; answers Process's result.
  bool Run(TStringList args) {
    // The processor is replaced on every run, so Ran, ExitCode and the Processor pointer always
    // describe the latest run; the factories and streams must be set before Process is called.
    Processor = std::make_unique<RecordingProcessor>(std::move(args), "tabulo");
    Processor->SetSourceDBObjectFactory(Source.get());
    Processor->SetDestDBObjectFactory(Target.get());
    Processor->SetSessionObjectFactory(&SessionFactory);
    Processor->SetOutputStreams(Out, Err);
    // Process's answer and the exit code are separate results: a bad session file still gives true
    // here, with exit code 1.
    const bool ok = Processor->Process();
    ExitCode = Processor->ExitCode();
    return ok;
  }
  // Reads the whole stream from its start: it flushes pending output, rewinds, reads, then rewinds
  // again so the next read also starts at the beginning.
  static std::string Text(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    // Reads in 4096-byte chunks until fread returns 0 at end of file.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::rewind(f);
    return s;
  }
  std::string ErrText() { return Text(Err); }
  // An empty file: SQLite opens it as an empty database; the logon refuses
  // a file that does not exist.
  std::string Db(const std::string& name) {
    const std::string file = Dir.File(name);
    // An existing file is kept, so asking again for the same name neither truncates nor rebuilds
    // it.
    if (!std::filesystem::exists(file)) WriteFile(file, "");
    return file;
  }
  std::string Session(const std::string& name, const std::string& source,
                      const std::string& target) {
    // Writes both databases empty if missing, then a session file with CRLF line ends naming them
    // in [SourceDB] and [TargetDB], plus a [Load] section of type TableToTable.
    std::string file = Dir.File(name);
    for (const std::string& db : {source, target})
      if (!std::filesystem::exists(db)) WriteFile(db, "");
    WriteFile(file, "[SourceDB]\r\nDatabase=" + source + "\r\n[TargetDB]\r\nDatabase=" + target +
                        "\r\n[Load]\r\nConvertType=TableToTable\r\n");
    return file;
  }

  TempDir Dir;
  TClonaroSessionObjectFactory SessionFactory;
  std::unique_ptr<TDBObjectFactory> Source;
  std::unique_ptr<TDBObjectFactory> Target;
  std::unique_ptr<RecordingProcessor> Processor;
  std::FILE* Err = nullptr;
  std::FILE* Out = nullptr;
  // Stays -1 until the first Run stores the processor's exit code.
  int ExitCode = -1;
};

// Any failed item gives 1 even beside partly copied ones, only partly copied items give 2, and no
// items at all give 0: {2, 5} gives 1 and {0, 3} gives 2.
TEST(CmdLineOutcomeTest, FailureOutweighsPartlyAndNothingIsSuccess) {
  struct Case {
    int Failed, Partly, Code;
  } cases[] = {{0, 0, 0}, {0, 3, 2}, {1, 0, 1}, {2, 5, 1}};
  for (const auto& c : cases) {
    TCmdLineOutcome o;
    o.AddItems(c.Failed, c.Partly);
    EXPECT_EQ(o.ExitCode(), c.Code) << c.Failed << "/" << c.Partly;
  }
}

// A leading "[level]\t" tag becomes "level: "; text without a tag, or with an unclosed bracket,
// comes back unchanged.
TEST(StderrLogAppenderTest, LevelTagBecomesAWordBeforeTheMessage) {
  EXPECT_EQ(TStderrLogAppender::Untag("[error]\tsession file: x not exists."),
            "error: session file: x not exists.");
  EXPECT_EQ(TStderrLogAppender::Untag("plain"), "plain");
  EXPECT_EQ(TStderrLogAppender::Untag("[broken"), "[broken");
}

// The session parameter is ignored for help: the help text is printed, the run succeeds, and the
// source connection is never opened.
TEST_F(CmdLineProcessorTest, HelpAndVersionPrintAndSucceedWithoutALogon) {
  for (const char* arg : {"--help", "-h"}) {
    EXPECT_TRUE(Run({"session=x.uld", arg}));
    EXPECT_EQ(ExitCode, 0);
    const std::string out = Text(Out);
    for (const char* p : {"session=", "workspace=", "source_sql=", "dest_sql=", "sql=", "logfile=",
                          "sqlite_database=", "RowsPerTransaction"})
      EXPECT_NE(out.find(p), std::string::npos) << p;
    EXPECT_FALSE(Source->GetConnection().Connected());
  }
  EXPECT_TRUE(Run({"--version"}));
  EXPECT_NE(Text(Out).find("tabulo "), std::string::npos);
}

// When no argument carries a known name, Process itself fails and the exit code is 1.
TEST_F(CmdLineProcessorTest, ArgumentsWithoutAnyKnownNameAreRefused) {
  for (TStringList args : {TStringList{"unknown"}, TStringList{"foo=bar", "-x"}}) {
    EXPECT_FALSE(Run(args));
    EXPECT_EQ(ExitCode, 1);
    EXPECT_NE(ErrText().find("tabulo: error: no known parameter"), std::string::npos) << ErrText();
  }
}

// Each SQL-file parameter goes to its own side: with only the other side's
// factory present it has nowhere to run and says so.
TEST_F(CmdLineProcessorTest, SqlFilesRunAgainstTheirSideWithParameterNamesInAnyCase) {
  // The script makes t with two rows, so a count of 2 proves the file ran; -1 is the count the
  // test expects when t was never made.
  WriteFile(Dir.File("make.sql"), "create table t(a integer); insert into t values (1),(2);");
  struct Case {
    const char* Param;
    bool WithSource, WithTarget;
    bool Runs;
  } cases[] = {{"SOURCE_SQL", true, false, true}, {"source_sql", false, true, false},
               {"dest_sql", false, true, true},   {"Dest_Sql", true, false, false},
               {"sql", true, false, true},        {"sql", false, true, true}};
  // Numbers each case's database and log, so no case sees another's table or log lines.
  int n = 0;
  for (const auto& c : cases) {
    const std::string db = Db("db" + std::to_string(n) + ".db");
    const std::string log = Dir.File("run" + std::to_string(n++) + ".log");
    // Recreates the factories the previous case released.
    SetUp();
    // Built by hand instead of through Run, so either factory can be left unset.
    Processor = std::make_unique<RecordingProcessor>(
        TStringList{std::string(c.Param) + "=" + Dir.File("make.sql"), "database=" + db,
                    "LOGFILE=" + log},
        "tabulo");
    if (c.WithSource) Processor->SetSourceDBObjectFactory(Source.get());
    if (c.WithTarget) Processor->SetDestDBObjectFactory(Target.get());
    Processor->SetOutputStreams(Out, Err);
    // Process answers true even when the SQL file had no side to run on; the failure shows only in
    // exit code 1.
    EXPECT_TRUE(Processor->Process()) << c.Param;
    EXPECT_EQ(Processor->ExitCode(), c.Runs ? 0 : 1) << c.Param << ErrText();
    // Releases both factories before the database file is queried directly.
    Source.reset();
    Target.reset();
    EXPECT_EQ(QueryInt(db, "select count(*) from t"), c.Runs ? 2 : -1) << c.Param;
    const std::string text = ReadFile(log);
    if (c.Runs) {
      EXPECT_NE(text.find("[info]\tstart execute sql."), std::string::npos) << text;
      EXPECT_NE(text.find("[info]\tend execute sql."), std::string::npos);
    } else {
      EXPECT_NE(text.find("[error]\tcan not execute sql file, check your parameter "
                          "sql/source_sql/dest_sql."),
                std::string::npos)
          << text;
    }
  }
}

// With only the target factory set, sql= falls back to the target side and exits 0.
TEST_F(CmdLineProcessorTest, SqlWithoutASourceFactoryRunsAgainstTheTarget) {
  const std::string db = Db("only.db");
  WriteFile(Dir.File("make.sql"), "create table t(a integer);");
  Processor = std::make_unique<RecordingProcessor>(
      TStringList{"sql=" + Dir.File("make.sql"), "database=" + db}, "tabulo");
  Processor->SetDestDBObjectFactory(Target.get());
  Processor->SetOutputStreams(Out, Err);
  EXPECT_TRUE(Processor->Process());
  EXPECT_EQ(Processor->ExitCode(), 0);
  Target.reset();
  EXPECT_EQ(QueryInt(db, "select count(*) from sqlite_master where name='t'"), 1);
}

// The first statement makes t and the second names a missing table: the run fails with exit 1, the
// error reaches both the log and standard error with the table's name, and t is still there.
TEST_F(CmdLineProcessorTest, FailingStatementKeepsEarlierOnesAndFailsTheRun) {
  const std::string db = Db("db.db"), log = Dir.File("run.log");
  WriteFile(Dir.File("bad.sql"), "create table t(a integer);\ninsert into nowhere values (1);\n");
  EXPECT_TRUE(Run({"dest_sql=" + Dir.File("bad.sql"), "database=" + db, "logfile=" + log}));
  EXPECT_EQ(ExitCode, 1);
  EXPECT_NE(ReadFile(log).find("[error]\texception: "), std::string::npos);
  EXPECT_NE(ErrText().find("error: exception: "), std::string::npos);
  EXPECT_NE(ErrText().find("nowhere"), std::string::npos);
  Target.reset();
  Source.reset();
  EXPECT_EQ(QueryInt(db, "select count(*) from sqlite_master where name='t'"), 1);
}

TEST_F(CmdLineProcessorTest, LogonWithoutParametersOrSectionsFailsBeforeAnythingRuns) {
  const std::string log = Dir.File("run.log");
  WriteFile(Dir.File("ws.txt"), Dir.File("a.uld") + "\n");
  // The workspace names a.uld, which is never created, yet Ran stays empty: the logon fails before
  // any session is looked at.
  EXPECT_FALSE(Run({"workspace=" + Dir.File("ws.txt"), "logfile=" + log}));
  EXPECT_EQ(ExitCode, 1);
  EXPECT_NE(ReadFile(log).find("No source database to log on to: give the database file with "
                               "database=FILE"),
            std::string::npos);
  EXPECT_NE(ErrText().find("No source database to log on to"), std::string::npos);
  EXPECT_EQ(Processor->Ran, "");

  // A session with only a source section fails on the target side.
  WriteFile(Dir.File("half.uld"), "[SourceDB]\r\nDatabase=" + Db("s.db") + "\r\n");
  // Fresh output files, so ErrText holds only this second run's message.
  SetUp();
  EXPECT_FALSE(Run({"session=" + Dir.File("half.uld")}));
  EXPECT_NE(ErrText().find("The session file " + Dir.File("half.uld") +
                           " has no [TargetDB] section, so the target database is not known: "
                           "give the database file with database=FILE"),
            std::string::npos);
  EXPECT_NE(ErrText().find("save it again"), std::string::npos);
}

TEST_F(CmdLineProcessorTest, WorkspaceRunsEveryListedSessionAndFailsForTheMissingOne) {
  const std::string log = Dir.File("run.log");
  const std::string a = Session("a.uld", Dir.File("s.db"), Dir.File("t.db"));
  const std::string b = Session("b.ulq", Dir.File("s.db"), Dir.File("t.db"));
  const std::string missing = Dir.File("missing.uld");
  // The list holds a missing file and a blank line: the blank line is skipped, a and b still run
  // in order, and only the missing one fails the run.
  WriteFile(Dir.File("ws.txt"), a + "\n" + missing + "\n\n" + b + "\n");
  // "session" serves only for the logon when a workspace is given.
  EXPECT_TRUE(Run({"workspace=" + Dir.File("ws.txt"), "session=" + a, "logfile=" + log}));
  EXPECT_EQ(Processor->Ran, a + ";" + b + ";");
  EXPECT_EQ(ExitCode, 1);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("[error]\tsession file: " + missing + " not exists."), std::string::npos)
      << text;
  // The workspace file itself is named in the log at info level.
  EXPECT_NE(text.find("[info]\t" + Dir.File("ws.txt")), std::string::npos);
}

TEST_F(CmdLineProcessorTest, BadSessionFilesAreRefusedWithTheirReason) {
  const std::string db = Db("s.db");
  std::filesystem::create_directory(Dir.File("folder.uld"));
  WriteFile(Dir.File("empty.uld"), "");
  // The explicit length of 18 keeps the embedded NUL bytes that a plain string literal would cut
  // off.
  WriteFile(Dir.File("binary.uld"), std::string("SQLite format 3\0\0\x01", 18));
  WriteFile(Dir.File("notes.txt"), "[Load]\r\n");
  struct Case {
    const char* File;
    const char* Message;
  } cases[] = {{"folder.uld", " is a directory."},
               {"empty.uld", " is empty."},
               {"binary.uld", "invalid session file: "},
               {"notes.txt", "invalid session file: "},
               {"nothing.uld", " not exists."}};
  // Each bad file gives exit 1 and its own reason while Process still answers true, and no session
  // runs.
  for (const auto& c : cases) {
    SetUp();
    EXPECT_TRUE(Run({"session=" + Dir.File(c.File), "database=" + db})) << c.File;
    EXPECT_EQ(ExitCode, 1) << c.File;
    EXPECT_NE(ErrText().find(c.Message), std::string::npos) << c.File << ": " << ErrText();
    EXPECT_EQ(Processor->Ran, "") << c.File;
  }
}

TEST_F(CmdLineProcessorTest, LogonParametersLogBothSidesOnToTheSameFile) {
  const std::string db = Db("both.db");
  const std::string session = Session("s.uld", Dir.File("x.db"), Dir.File("y.db"));
  // sqlite_database= overrides the session's sections: both sides connect to db, not to x.db and
  // y.db.
  EXPECT_TRUE(Run({"session=" + session, "sqlite_database=" + db}));
  EXPECT_EQ(ExitCode, 0) << ErrText();
  EXPECT_EQ(Processor->Ran, session + ";");
  EXPECT_EQ(Source->GetConnection().Database(), db);
  EXPECT_EQ(Target->GetConnection().Database(), db);
}

TEST_F(CmdLineProcessorTest, UnwritableLogFileStopsTheRunOnStandardError) {
  std::filesystem::create_directory(Dir.File("ro"));
  // Read and search rights only, so no log file can be created inside.
  std::filesystem::permissions(
      Dir.File("ro"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // access reports the folder writable when permissions are not enforced, as for root, and then
  // the test cannot fail the log.
  if (::access(Dir.File("ro").c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  EXPECT_FALSE(Run({"session=x.uld", "logfile=" + Dir.File("ro/run.log")}));
  EXPECT_EQ(ExitCode, 1);
  EXPECT_NE(ErrText().find("Cannot create log file"), std::string::npos) << ErrText();
}

}  // namespace

namespace {

TEST_F(CmdLineProcessorTest, UnknownParametersAreNamedWithoutTheirValues) {
  const std::string db = Db("p.db");
  // passwd and sesion are not known names: each is warned about by name alone, and with nothing
  // else to run the exit code is still 0.
  EXPECT_TRUE(Run({"database=" + db, "passwd=s3cret", "sesion=x.uld"}));
  EXPECT_EQ(ExitCode, 0);
  const std::string err = ErrText();
  EXPECT_NE(err.find("tabulo: warn: unknown parameter ignored: passwd\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("tabulo: warn: unknown parameter ignored: sesion\n"), std::string::npos);
  EXPECT_NE(err.find("tabulo: warn: nothing to run"), std::string::npos);
  EXPECT_EQ(err.find("s3cret"), std::string::npos);

  // With only an unknown parameter, Process fails, and the value still never appears on standard
  // error.
  EXPECT_FALSE(Run({"passwd=s3cret"}));
  EXPECT_EQ(ErrText().find("s3cret"), std::string::npos) << ErrText();
}

}  // namespace
