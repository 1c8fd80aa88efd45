// The built program's usage texts and its answers to command lines that
// cannot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"

using tabulo::test::RunTabulo;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

TEST(CmdLineUsageTest, HelpListsEveryParameterWithAnExampleAndExitsZero) {
  for (const char* arg : {"--help", "-h"}) {
    // Help goes only to standard output, with exit 0 and nothing on standard error.
    auto r = RunTabulo({arg});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Err, "");
    for (const char* p :
         {"session=", "workspace=", "source_sql=", "dest_sql=", "sql=", "logfile=",
          "sqlite_database=", "sqlite_password=", "sqlite_unicode=", "--version", "Exit status"})
      EXPECT_NE(r.Out.find(p), std::string::npos) << p;
    // One example line per parameter, each starting the program.
    EXPECT_GE(std::count(r.Out.begin(), r.Out.end(), '\n'), 20);
    EXPECT_NE(r.Out.find("tabulo session=/data/orders.uld logfile="), std::string::npos);
  }
}

TEST(CmdLineUsageTest, VersionPrintsTheProgramAndItsVersion) {
  auto r = RunTabulo({"--version"});
  EXPECT_EQ(r.ExitCode, 0);
  // rfind from position 0 returns 0 only when the output starts with "tabulo ".
  EXPECT_EQ(r.Out.rfind("tabulo ", 0), 0u) << r.Out;
  EXPECT_NE(r.Out.find('.'), std::string::npos);
}

// Three ways a run cannot go ahead: a missing workspace file, a missing SQL file, and a logon to a
// database file that does not exist.
TEST(CmdLineUsageTest, ErrorsReachStandardErrorAndTheLogWithExitCodeOne) {
  TempDir dir;
  const std::string log = dir.File("run.log");
  WriteFile(dir.File("db.db"), "");
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  } cases[] = {
      {{"workspace=" + dir.File("nothing.txt"), "database=" + dir.File("db.db")},
       "workspace file: "},
      {{"sql=" + dir.File("nothing.sql"), "database=" + dir.File("db.db")},
       "exception: Cannot open"},
      {{"session=" + dir.File("a.uld"), "database=" + dir.File("none.db")},
       "Can not via cmd login database "},
  };
  for (auto& c : cases) {
    // Each message is expected with "tabulo: error: " on standard error and with "[error]\t" in
    // the log.
    c.Args.push_back("logfile=" + log);
    auto r = RunTabulo(c.Args);
    EXPECT_EQ(r.ExitCode, 1) << c.Message;
    EXPECT_NE(r.Err.find(std::string("tabulo: error: ") + c.Message), std::string::npos) << r.Err;
    EXPECT_NE(tabulo::test::ReadFile(log).find(std::string("[error]\t") + c.Message),
              std::string::npos)
        << c.Message;
  }
}
