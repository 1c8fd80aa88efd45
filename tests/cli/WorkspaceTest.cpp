// Workspace files that name the wrong things: the workspace itself, a
// missing file, a binary file, and a workspace that is binary itself. Each
// bad line is told and skipped, the good sessions still run, the run ends
// with exit code 1, and nothing loops or crashes.
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::WriteFile;

namespace {

class WorkspaceTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Sql(Source,
        "create table a (id integer primary key, name text);"
        "insert into a values (1, 'x'), (2, 'y');");
    // No key in the target: a session that runs twice appends twice.
    Sql(Target, "create table a (id integer, name text);");
    Good = Session("good.uld",
                   "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                   "SourceTable=a\nDestTable=a\nLoadType=0\n",
                   Source, Target);
    Binary = Dir.File("binary.uld");
    WriteFile(Binary, ReadFile(Source).substr(0, 2048));
  }
  long long TargetRows() { return QueryInt(Target, "select count(*) from a"); }

  std::string Good, Binary;
};

TEST_F(WorkspaceTest, BadLinesAreToldAndSkippedAndTheGoodSessionsRun) {
  struct Case {
    const char* Name;  // the workspace file
    bool ListsItself;  // its own name is one of its lines
    std::vector<std::string> Messages;
  } cases[] = {
      {"self.txt", true, {"invalid session file: " + Dir.File("self.txt")}},
      // Named like a session file: read as one, it names no table.
      {"self.uld", true, {"session file: " + Dir.File("self.uld") + ": "}},
  };
  for (const auto& c : cases) {
    const std::string ws = Dir.File(c.Name);
    const std::string missing = Dir.File("missing.uld");
    WriteFile(ws, Good + "\n" + ws + "\n" + missing + "\n" + Binary + "\n" + Good + "\n");
    Sql(Target, "delete from a;");
    std::filesystem::remove(Log);
    RunResult r = Run({"workspace=" + ws, "session=" + Good, "logfile=" + Log});
    const std::string log = ReadFile(Log);
    EXPECT_EQ(r.ExitCode, 1) << c.Name << "\n" << r.Err;
    EXPECT_LT(r.ExitCode, 128) << c.Name << ": crashed";
    // The good session ran twice: the second Append doubles the rows.
    EXPECT_EQ(TargetRows(), 4) << c.Name << "\n" << log;
    std::vector<std::string> messages = c.Messages;
    messages.push_back("session file: " + missing + " not exists.");
    messages.push_back("invalid session file: " + Binary);
    for (const auto& m : messages) {
      EXPECT_TRUE(Contains(r.Err, "tabulo: error: " + m)) << c.Name << ": " << m << "\n" << r.Err;
      EXPECT_TRUE(Contains(log, "[error]\t" + m)) << c.Name << ": " << m << "\n" << log;
    }
  }
}

TEST_F(WorkspaceTest, BinaryWorkspaceRunsNoSessionAndFailsWithAClearMessage) {
  // A NUL inside a line must not cut the line to the name of a real file.
  const std::string ws = Dir.File("binary-ws.txt");
  WriteFile(ws, Good + std::string("\0/ignored.uld\n", 14) + "\x01\x02\xff\xfe\n");
  RunResult r = Run({"workspace=" + ws, "session=" + Good, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_EQ(TargetRows(), 0);
  EXPECT_TRUE(Contains(r.Err, "tabulo: error: workspace file: " + ws)) << r.Err;
}

}  // namespace
