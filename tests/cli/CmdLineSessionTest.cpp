// The built program run as a separate process on real database files: the
// demo's sample data (made by the program from its SQL file), the four
// session kinds, a workspace, the logon by parameters and by sections, and
// bad input. Each run gets XDG_CONFIG_HOME in the test's folder, whose
// user-dirs.dirs sends bad files there too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::RunShell;
using tabulo::test::RunTabulo;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string Demo(const std::string& name) {
  return std::string(TABULO_SOURCE_DIR) + "/demo/" + name;
}

class CmdLineSessionTest : public ::testing::Test {
 protected:
  // The sample source is made once: it is only read by the tests.
  static void SetUpTestSuite() {
    Shared = new TempDir;
    SourceDb = Shared->File("source.db");
    WriteFile(SourceDb, "");
    RunResult r = RunTabulo({"dest_sql=" + Demo("sample-data.sql"), "database=" + SourceDb});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }
  static void TearDownTestSuite() {
    delete Shared;
    Shared = nullptr;
  }

  void SetUp() override {
    Target = Dir.File("target.db");
    Log = Dir.File("run.log");
    fs::create_directories(Dir.Path() / "config");
    WriteFile(Dir.File("config/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR=\"" + Dir.File("documents") + "\"\n");
    WriteFile(Target, "");
    RunResult r = RunTabulo({"dest_sql=" + Demo("target-schema.sql"), "database=" + Target});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
  }

  RunResult Run(std::vector<std::string> args) {
    return RunTabulo(args, {"XDG_CONFIG_HOME=" + Dir.File("config")});
  }
  // A demo session file with the logon sections of the source and target.
  std::string Session(const std::string& name) {
    const std::string file = Dir.File(name);
    WriteFile(file, ReadFile(Demo("sessions/" + name)) + "[SourceDB]\nDatabase=" + SourceDb +
                        "\n[TargetDB]\nDatabase=" + Target + "\n");
    return file;
  }
  long long Count(const std::string& table) {
    return QueryInt(Target, "select count(*) from \"" + table + "\"");
  }

  static TempDir* Shared;
  static std::string SourceDb;
  TempDir Dir;
  std::string Target;
  std::string Log;
};

TempDir* CmdLineSessionTest::Shared = nullptr;
std::string CmdLineSessionTest::SourceDb;

TEST_F(CmdLineSessionTest, EachSessionKindCopiesItsRowsAndTellsByItsExitCode) {
  struct Case {
    const char* File;
    std::vector<std::pair<const char*, long long>> Rows;
    int ExitCode;
  } cases[] = {
      {"customers.uld", {{"customers", 5000}}, 0},
      {"customer-totals.ulq", {{"customer_totals", 5000}}, 0},
      {"reference-tables.ula", {{"cities", 20}, {"products", 800}}, 0},
      // Five amounts "n/a" and five 31sts of February per year are rejected.
      {"orders.uls", {{"orders", 39980}}, 2},
  };
  for (const auto& c : cases) {
    RunResult r = Run({"session=" + Session(c.File), "logfile=" + Log});
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.File << "\n" << r.Err;
    for (const auto& [table, rows] : c.Rows) EXPECT_EQ(Count(table), rows) << c.File;
    if (c.ExitCode == 0) {
      EXPECT_EQ(r.Err, "") << c.File;
    }
  }
  const std::string log = ReadFile(Log);
  EXPECT_NE(log.find("19990 records    Elapsed: "), std::string::npos) << log;
  EXPECT_NE(log.find(".  10 rows can not convert."), std::string::npos);
  EXPECT_NE(log.find("[warn]\tsession file: " + Dir.File("orders.uls") +
                     ": 2 of 2 items copied only part of their rows."),
            std::string::npos);
  // The rejected rows are in the bad files, one line each.
  const std::string bad = ReadFile(Dir.File("documents/Tabulo/orders_2023_bad.csv"));
  EXPECT_EQ(std::count(bad.begin(), bad.end(), '\n'), 10) << bad;
  EXPECT_NE(bad.find("n/a"), std::string::npos);
  EXPECT_NE(bad.find("31.02.2023"), std::string::npos);
  // Day-first dates arrived as dates; NULLs stayed NULL.
  EXPECT_EQ(QueryInt(Target, "select count(*) from orders where ordered = '2023-01-02'"), 55);
  EXPECT_EQ(QueryInt(Target, "select count(*) from customers where credit_limit is null"), 454);
}

TEST_F(CmdLineSessionTest, WorkspaceRunsTheListedSessionsAndFailsForTheMissingOne) {
  const std::string a = Session("customers.uld"), b = Session("customer-totals.ulq");
  const std::string missing = Dir.File("missing.uld");
  WriteFile(Dir.File("ws.txt"), a + "\n" + missing + "\n" + b + "\n");
  RunResult r = Run({"workspace=" + Dir.File("ws.txt"), "session=" + a, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(Count("customers"), 5000);
  EXPECT_EQ(Count("customer_totals"), 5000);
  EXPECT_EQ(r.Err, "tabulo: error: session file: " + missing + " not exists.\n");
  const std::string log = ReadFile(Log);
  EXPECT_NE(log.find("[error]\tsession file: " + missing + " not exists."), std::string::npos);
  EXPECT_LT(log.find("[info]\t" + a), log.find("[info]\t" + b));
}

TEST_F(CmdLineSessionTest, LogonParametersServeBothSidesWithoutSections) {
  // Both sides log on to one file: copy a table into another of that file.
  const std::string db = Dir.File("one.db");
  fs::copy_file(SourceDb, db);
  WriteFile(Dir.File("copy.sql"), "create table cities_copy as select * from cities where 0;");
  ASSERT_EQ(Run({"sql=" + Dir.File("copy.sql"), "database=" + db}).ExitCode, 0);
  WriteFile(Dir.File("copy.uld"),
            "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
            "SourceTable=cities\nDestTable=cities_copy\n");
  RunResult r = Run({"session=" + Dir.File("copy.uld"), "SQLITE_DATABASE=" + db});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryInt(db, "select count(*) from cities_copy"), 20);
  EXPECT_EQ(QueryInt(db, "select count(*) from cities_copy where population is null"), 1);
}

TEST_F(CmdLineSessionTest, EachSqlFileParameterRunsItsFile) {
  for (const char* p : {"source_sql", "dest_sql", "sql"}) {
    const std::string db = Dir.File(std::string(p) + ".db");
    WriteFile(db, "");
    WriteFile(Dir.File("t.sql"),
              "create table t(a); insert into t values ('" + std::string(p) + "');");
    RunResult r = Run({std::string(p) + "=" + Dir.File("t.sql"), "database=" + db});
    EXPECT_EQ(r.ExitCode, 0) << p << r.Err;
    EXPECT_EQ(QueryInt(db, "select count(*) from t"), 1) << p;
  }
}

// Bad input gives a clear message on standard error and in the log, exit
// code 1, and leaves the target as it was.
TEST_F(CmdLineSessionTest, BadInputFailsWithItsMessageAndLeavesTheTargetAlone) {
  fs::create_directory(Dir.File("folder.uld"));
  WriteFile(Dir.File("empty.uld"), "");
  WriteFile(Dir.File("binary.uld"), ReadFile(SourceDb).substr(0, 4096));
  WriteFile(Dir.File("notable.uld"),
            "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
            "SourceTable=no_such_table\nDestTable=customers\n");
  struct Case {
    const char* File;
    const char* Message;
  } cases[] = {{"folder.uld", " is a directory."},
               {"empty.uld", " is empty."},
               {"binary.uld", "invalid session file: "},
               {"notable.uld", "no_such_table"}};
  for (const auto& c : cases) {
    std::string file = Dir.File(c.File);
    // The logon comes from parameters: the file itself gives none.
    RunResult r = Run({"session=" + file, "database=" + Target, "logfile=" + Log});
    EXPECT_EQ(r.ExitCode, 1) << c.File;
    EXPECT_NE(r.Err.find("tabulo: error: "), std::string::npos) << c.File << r.Err;
    EXPECT_NE(r.Err.find(c.Message), std::string::npos) << c.File << ": " << r.Err;
    EXPECT_NE(ReadFile(Log).find(c.Message), std::string::npos) << c.File;
    EXPECT_EQ(Count("customers"), 0) << c.File;
  }
}

TEST_F(CmdLineSessionTest, ReadOnlyTargetFailsTheItemAndStaysUnchanged) {
  fs::permissions(Target, fs::perms::owner_read);
  if (::access(Target.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root";
  RunResult r = Run({"session=" + Session("customers.uld"), "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_NE(r.Err.find("tabulo: error: "), std::string::npos) << r.Err;
  EXPECT_EQ(Count("customers"), 0);
}

TEST_F(CmdLineSessionTest, ProgressLinesOnlyWhenStandardErrorIsATerminal) {
  const std::string session = Session("customers.uld");
  // "script" gives the program a terminal.
  RunResult tty = RunShell("XDG_CONFIG_HOME='" + Dir.File("config") + "' script -qec \"'" +
                           std::string(TABULO_EXE) + "' 'session=" + session + "'\" /dev/null");
  EXPECT_EQ(tty.ExitCode, 0) << tty.Out;
  EXPECT_NE(tty.Out.find("\r"), std::string::npos) << tty.Out;
  EXPECT_NE(tty.Out.find("5000 / 5000 rows  100%"), std::string::npos) << tty.Out;
  EXPECT_NE(tty.Out.find("5000 rows copied  Elapsed: "), std::string::npos) << tty.Out;

  RunResult file = Run({"session=" + session});
  EXPECT_EQ(file.ExitCode, 0);
  EXPECT_EQ(file.Err, "");
  EXPECT_EQ(file.Out, "");
}

}  // namespace
