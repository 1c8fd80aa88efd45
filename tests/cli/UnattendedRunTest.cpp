// Runs as cron makes them: standard output is not a terminal, the same copy
// runs night after night. What an earlier run left is kept, and a run that
// went well prints nothing (cron would mail whatever it prints).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CliFixture.h"

using ::testing::HasSubstr;

namespace tabulo::test {
namespace {

class UnattendedRunTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Source = Dir.File("source.db");
    Target = Dir.File("target.db");
  }
  std::string Source;
  std::string Target;
};

// The bad file of the previous run survives the next run as ".bak", byte
// for byte.
TEST_F(UnattendedRunTest, TheNextRunKeepsThePreviousBadFileAsBak) {
  Sql(Target, "create table t(id integer primary key, n integer check (typeof(n) = 'integer'));");
  Sql(Source,
      "create table t(id integer primary key, n text);"
      "insert into t values (1, '1'), (2, 'two'), (3, 'three');");
  RunResult first = Run({"copy", Source, Target, "t"});
  ASSERT_EQ(first.ExitCode, 2) << first.Err;
  const std::string bad = Dir.File("documents/Tabulo/t_bad.csv");
  const std::string firstBad = ReadFile(bad);
  ASSERT_THAT(firstBad, HasSubstr("\"two\""));

  Sql(Source, "delete from t; insert into t values (4, 'four');");
  RunResult second = Run({"copy", Source, Target, "t"});
  ASSERT_EQ(second.ExitCode, 2) << second.Err;
  EXPECT_THAT(ReadFile(bad), HasSubstr("\"four\""));
  EXPECT_EQ(ReadFile(bad + ".bak"), firstBad);
}

// Verify on: with standard output not a terminal, a clean run prints
// nothing on it; its log holds the outcome. A warning still goes to
// standard error.
TEST_F(UnattendedRunTest, ASuccessfulVerifiedRunPrintsNothing) {
  Sql(Source, "create table t(id integer primary key, v text); insert into t values (1, 'a');");
  Sql(Target, "create table t(id integer primary key, v text);");
  const std::string session =
      Session("t.uld",
              "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=t\n"
              "DestTable=t\nLoadType=Replace\nVerify=True\n",
              Source, Target);
  const std::string log = Dir.File("run.log");
  RunResult r = Run({"session=" + session, "logfile=" + log, "unknown=1"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_THAT(r.Err, HasSubstr("unknown parameter ignored: unknown"));
  EXPECT_THAT(ReadFile(log), HasSubstr("Verified: 1 item equal"));
}

}  // namespace
}  // namespace tabulo::test
