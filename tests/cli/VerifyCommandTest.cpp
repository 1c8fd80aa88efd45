// verify=true on the command line: a difference is printed (a clean
// outcome only on a terminal; the log has it always), a difference
// makes the run partial (exit status 2), the verify file reads back with a
// CSV reader and the JSON report carries the outcome; verify=false overrides
// the session, and without the parameter nothing changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CliFixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace tabulo::test {
namespace {

class VerifyCommandTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Source = Dir.File("source.db");
    Target = Dir.File("target.db");
    Sql(Source,
        "create table src (id integer primary key, v text);"
        "insert into src values (1, 'a'), (2, '0012'), (3, 'c, \"quoted\"');");
  }
  // The target table: v declared NUMBER turns the text '0012' into 12.
  void MakeTarget(const std::string& type) {
    Sql(Target, "drop table if exists dst; create table dst (id integer primary key, v " + type +
                    ");");
  }
  std::string SessionFile(const std::string& verifyLine) {
    return Session("copy.uld",
                   "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=src\n"
                   "DestTable=dst\nLoadType=Replace\n" +
                       verifyLine,
                   Source, Target);
  }
  std::string Python(const std::string& code, const std::string& file) {
    const std::string script = Dir.File("read.py");
    WriteFile(script, code);
    RunResult r = RunShell("python3 '" + script + "' '" + file + "'");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return r.Out;
  }

  std::string Source;
  std::string Target;
};

TEST_F(VerifyCommandTest, ADifferenceIsPrintedWrittenAndExitsTwo) {
  MakeTarget("number");
  const std::string report = Dir.File("run.json");
  RunResult r = Run({"session=" + SessionFile(""), "verify=true", "report=" + report});
  EXPECT_EQ(r.ExitCode, 2) << r.Out << r.Err;
  EXPECT_THAT(r.Out, HasSubstr("Verify: 1 differing value in 3 rows compared"));
  EXPECT_THAT(r.Out, HasSubstr("rowid 2, column v: sent '0012' (text), stored 12 (integer), "
                               "likely cause: column affinity"));
  EXPECT_THAT(r.Out, HasSubstr("Verify: 1 of 1 items verified differ from what was sent."));
  EXPECT_THAT(r.Err, HasSubstr("Verify: 1 of 1 items verified differ"));
  // The verify file, read by a CSV reader: a header and the difference.
  const std::string csvFile = Dir.File("documents/Tabulo/dst_verify.csv");
  const std::string csvText = ReadFile(csvFile);
  EXPECT_THAT(csvText, HasSubstr("column affinity"));
  EXPECT_EQ(Python("import csv, sys\n"
                   "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig')))\n"
                   "print(rows[0]); print(rows[1]); print(len(rows))\n",
                   csvFile),
            "['Row', 'Column', 'Sent value', 'Sent class', 'Stored value', 'Stored class', "
            "'Likely cause']\n['rowid 2', 'v', \"'0012'\", 'text', '12', 'integer', "
            "'column affinity']\n2\n");
  // The JSON report carries the outcome.
  EXPECT_EQ(Python("import json, sys\nv = json.load(open(sys.argv[1]))['items'][0]['verify']\n"
                   "print(v['equal'], v['differences'], v['rows_compared'], v['file'] is not None)\n",
                   report),
            "False 1 3 True\n");
}

TEST_F(VerifyCommandTest, ACleanCopyLogsVerifiedAndTheParameterOverridesTheSession) {
  MakeTarget("text");
  // Standard output is not a terminal here: a clean verify is only logged.
  const std::string log = Dir.File("on.log");
  RunResult on = Run({"session=" + SessionFile(""), "verify=true", "logfile=" + log});
  EXPECT_EQ(on.ExitCode, 0) << on.Err;
  EXPECT_EQ(on.Out, "");
  EXPECT_THAT(ReadFile(log), HasSubstr("Verified: 3 rows equal"));
  EXPECT_THAT(ReadFile(log), HasSubstr("Verified: 1 item equal."));
  // The session says Verify=True; verify=false turns it off for this run.
  MakeTarget("number");
  RunResult off = Run({"session=" + SessionFile("Verify=True\n"), "verify=false"});
  EXPECT_EQ(off.ExitCode, 0) << off.Err;
  EXPECT_THAT(off.Out + off.Err, Not(HasSubstr("Verif")));
  // Without the parameter the session's own setting holds.
  RunResult session = Run({"session=" + SessionFile("Verify=True\n")});
  EXPECT_EQ(session.ExitCode, 2) << session.Err;
  // Without Verify anywhere nothing changes: no check, no output, exit 0.
  const std::string report = Dir.File("plain.json");
  RunResult plain = Run({"session=" + SessionFile(""), "report=" + report});
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
  EXPECT_EQ(plain.Out, "");
  EXPECT_EQ(Python("import json, sys\nprint(json.load(open(sys.argv[1]))['items'][0]['verify'])\n",
                   report),
            "None\n");
}

// "tabulo copy --verify" checks as verify=true of a session run does, with
// the same lines, exit status and report.
TEST_F(VerifyCommandTest, CopyVerifyGivesTheReportOfASessionRun) {
  MakeTarget("number");
  const std::string sessionReport = Dir.File("session.json");
  RunResult session = Run({"session=" + SessionFile(""), "verify=true", "report=" + sessionReport});
  EXPECT_EQ(session.ExitCode, 2) << session.Err;
  MakeTarget("number");
  const std::string copyReport = Dir.File("copy.json");
  RunResult copy = Run(
      {"copy", Source, Target, "src:dst", "--load", "replace", "--verify", "--report", copyReport});
  EXPECT_EQ(copy.ExitCode, 2) << copy.Err;
  for (const std::string& line :
       {std::string("Verify: 1 differing value in 3 rows compared"),
        std::string("rowid 2, column v: sent '0012' (text), stored 12 (integer), likely cause: "
                    "column affinity"),
        std::string("Verify: 1 of 1 items verified differ from what was sent.")}) {
    EXPECT_THAT(session.Out, HasSubstr(line));
    EXPECT_THAT(copy.Out, HasSubstr(line));
  }
  const std::string verify =
      "import json, sys\nv = json.load(open(sys.argv[1]))['items'][0]['verify']\n"
      "print(v['equal'], v['differences'], v['rows_compared'], v['summary'])\n";
  EXPECT_EQ(Python(verify, copyReport), Python(verify, sessionReport));
  // Without it the copy checks nothing.
  MakeTarget("number");
  RunResult plain = Run({"copy", Source, Target, "src:dst", "--load", "replace"});
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
  EXPECT_THAT(plain.Out + plain.Err, Not(HasSubstr("Verif")));
  // The help names it.
  EXPECT_THAT(Run({"copy", "--help"}).Out, HasSubstr("--verify"));
}

TEST_F(VerifyCommandTest, AValueOtherThanTrueOrFalseIsRefused) {
  MakeTarget("text");
  RunResult r = Run({"session=" + SessionFile(""), "verify=yes"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_THAT(r.Err, HasSubstr("verify=yes: give verify=true or verify=false."));
  EXPECT_EQ(QueryText(Target, "select count(*) from dst"), "0");
}

}  // namespace
}  // namespace tabulo::test
