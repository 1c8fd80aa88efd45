// Faults from outside during a copy by the built program: the process killed
// mid-copy, a full disk, a target locked by another process, damaged input
// and folders that cannot be written. The target database must stay sound
// (integrity check "ok", only whole committed batches) and every failure
// must be told as one.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::RunShell;
using tabulo::test::WriteFile;

namespace {

// Rows of the copy that is killed, and the writer's rows per transaction.
constexpr int kRows = 1000000;
constexpr int kBatch = 1000;

class FaultTest : public tabulo::test::CliFixture {
 protected:
  // A source table "big" of `rows` rows and an empty target table of the
  // same shape.
  void MakeBig(int rows) {
    const std::string table = "create table big(id integer primary key, name text, amount real);";
    Sql(Source, table +
                    "insert into big with recursive c(x) as (select 1 union all select x + 1 "
                    "from c where x < " +
                    std::to_string(rows) + ") select x, 'name ' || x, x * 1.5 from c;");
    Sql(Target, table);
  }
  std::string BigSession(const std::string& loadType) {
    return Session("big-" + loadType + ".uld",
                   "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                   "SourceTable=big\nDestTable=big\nLoadType=" +
                       loadType + "\nUpdateKey=id\n",
                   Source, Target);
  }
  long long TargetRows() { return QueryInt(Target, "select count(*) from big"); }
};

// Kills a copy of `session` once at least `minimumRows` rows are committed;
// returns false when the copy ended first.
bool KillCopyAfter(const std::string& session, const std::string& configHome,
                   const std::function<long long()>& committedRows, long long minimumRows) {
  const std::string env = "XDG_CONFIG_HOME=" + configHome;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::putenv(::strdup(env.c_str()));
    FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    null = std::freopen("/dev/null", "w", stderr);
    ::execl(TABULO_EXE, TABULO_EXE, ("session=" + session).c_str(), nullptr);
    ::_exit(127);
  }
  if (pid <= 0) return false;
  // Committed batches, seen from another connection.
  int status = 0;
  while (committedRows() < minimumRows) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A million-row copy killed in its middle: the next user of the file rolls
// back the hot journal, whole batches remain, and a rerun with either load
// type that rewrites rows completes the table exactly.
TEST_F(FaultTest, KilledMidCopyLeavesWholeBatchesAndARerunCompletesIt) {
  MakeBig(kRows);
  const char* reruns[] = {"Replace", "Upsert"};
  for (const char* rerun : reruns) {
    SCOPED_TRACE(rerun);
    ASSERT_TRUE(KillCopyAfter(
        BigSession("Append"), ConfigHome(), [&] { return TargetRows(); }, kRows / 10))
        << "the copy ended before it could be killed";
    EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
    const long long kept = TargetRows();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kRows);
    EXPECT_EQ(kept % kBatch, 0) << kept;

    RunResult r = Run({"session=" + BigSession(rerun), "logfile=" + Log});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(TargetRows(), kRows);
    EXPECT_EQ(QueryInt(Target, "select sum(id) from big"), (long long)kRows * (kRows + 1) / 2);
    EXPECT_EQ(QueryInt(Target,
                       "select count(*) from big where name = 'name ' || id and "
                       "amount = id * 1.5"),
              kRows);
    EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
    Sql(Target, "delete from big");
  }
}

// An incremental append killed again and again at random points: each
// rerun goes on from the target's largest id, so that when one finally ends
// every source row is there exactly once, none rejected as a repeat.
TEST_F(FaultTest, IncrementalAppendKilledAtRandomPointsEndsWithEveryRowOnce) {
  MakeBig(kRows);
  const std::string session = Session(
      "big-incremental.uld",
      "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
      "SourceTable=big\nDestTable=big\nLoadType=Append\nIncrementalColumn=id\n",
      Source, Target);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  long long before = 0;
  for (int kill = 0; kill < 3; ++kill) {
    // Somewhere in the rows this run still has to copy.
    const long long at =
        before + std::uniform_int_distribution<long long>(kBatch, (kRows - before) / 3)(random);
    if (!KillCopyAfter(session, ConfigHome(), [&] { return TargetRows(); }, at)) break;
    EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
    before = TargetRows();
    EXPECT_EQ(QueryInt(Target, "select max(id) from big"), before)
        << "the rows kept are not the first ones";
  }
  // (A run that ended before its kill leaves every row already.)
  before = TargetRows();
  const std::string report = Dir.File("last.json");
  RunResult r = Run({"session=" + session, "logfile=" + Log, "report=" + report});
  ASSERT_EQ(r.ExitCode, 0) << r.Err << ReadFile(Log);
  EXPECT_EQ(Json(report, "[(i['rows_stored'], i['rows_rejected']) for i in r['items']]"),
            "[(" + std::to_string(kRows - before) + ", 0)]\n");
  EXPECT_EQ(TargetRows(), kRows);
  EXPECT_EQ(QueryInt(Target, "select sum(id) from big"), (long long)kRows * (kRows + 1) / 2);
  EXPECT_EQ(QueryInt(Target,
                     "select count(*) from big where name = 'name ' || id and "
                     "amount = id * 1.5"),
            kRows);
}

TEST_F(FaultTest, FullDiskFailsTheItemWithAClearMessageAndKeepsTheTargetSound) {
  MakeBig(20000);
  // 400 blocks of 512 bytes hold a few batches of the target; the file-size
  // signal is ignored, so the write fails with EFBIG instead of killing.
  RunResult r = RunShell("XDG_CONFIG_HOME='" + ConfigHome() + "'; export XDG_CONFIG_HOME; " +
                         "trap '' XFSZ; ulimit -f 400; exec '" + TABULO_EXE +
                         "' 'session=" + BigSession("Append") + "' 'logfile=" + Log + "'");
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "tabulo: error: ")) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "may be full")) << r.Err;
  const std::string log = ReadFile(Log);
  EXPECT_TRUE(Contains(log, "Convert Failed")) << log;
  // The failure is told once, not as one rejected row after another.
  EXPECT_FALSE(Contains(log, "Write Data Error")) << log;
  EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
  const long long kept = TargetRows();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20000);
  EXPECT_EQ(kept % kBatch, 0) << kept;
  // The committed batches are told, not reported as no rows at all.
  EXPECT_TRUE(
      Contains(log, std::to_string(kept) + " rows committed before the failure stay in the target"))
      << log;
  EXPECT_TRUE(Contains(log, std::to_string(kept) + " rows copied")) << log;
}

// "Replace" empties the table in the transaction of the first batch: a copy
// that fails before any commit (here one transaction for all rows, and a
// disk that fills up) leaves the old rows where they were.
TEST_F(FaultTest, ReplaceThatFailsBeforeItsFirstCommitKeepsTheOldRows) {
  MakeBig(20000);
  Sql(Target, "insert into big values (1, 'old', 0.5), (2, 'old', 1.5)");
  WriteFile(ConfigHome() + "/Tabulo/config.ini", "[DBWrite]\nRowsPerTransaction=1000000\n");
  RunResult r = RunShell("XDG_CONFIG_HOME='" + ConfigHome() + "'; export XDG_CONFIG_HOME; " +
                         "trap '' XFSZ; ulimit -f 400; exec '" + TABULO_EXE +
                         "' 'session=" + BigSession("Replace") + "' 'logfile=" + Log + "'");
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "may be full")) << r.Err;
  EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
  EXPECT_EQ(TargetRows(), 2);
  EXPECT_EQ(QueryInt(Target, "select count(*) from big where name = 'old'"), 2);
}

TEST_F(FaultTest, LockedTargetWaitsItsBusyTimeThenFailsWithAClearMessage) {
  MakeBig(5000);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Target.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin immediate; insert into big values (-1, 'held', 0);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  RunResult r = Run({"session=" + BigSession("Append"), "logfile=" + Log});
  sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err,
                       "database is locked. Another program or connection is using "
                       "database \"" +
                           Target + "\""))
      << r.Err;
  // One wait, then the item fails: no row after row of busy errors.
  EXPECT_FALSE(Contains(ReadFile(Log), "Write Data Error")) << ReadFile(Log);
  EXPECT_EQ(TargetRows(), 0);
  EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
}

TEST_F(FaultTest, DamagedSourceFailsCleanlyAndLeavesBothFilesAsTheyWere) {
  MakeBig(5000);
  const std::string good = ReadFile(Source);
  std::string corrupt = good;
  // Keep the header and the schema page; scribble over the table's pages.
  for (size_t i = 8192; i < corrupt.size(); i += 7) corrupt[i] = char(0xA5);
  struct Case {
    const char* Name;
    std::string Bytes;
  } cases[] = {{"corrupt", corrupt},
               {"truncated", good.substr(0, good.size() / 3)},
               {"not a database", "id,name\n1,Ana\n2,Rui\n"}};
  const std::string targetBefore = ReadFile(Target);
  for (const auto& c : cases) {
    WriteFile(Source, c.Bytes);
    RunResult r = Run({"session=" + BigSession("Append"), "logfile=" + Log});
    EXPECT_EQ(r.ExitCode, 1) << c.Name << r.Err;
    EXPECT_TRUE(Contains(r.Err, "tabulo: error: ")) << c.Name << r.Err;
    EXPECT_LT(r.ExitCode, 128) << c.Name << ": crashed";
    EXPECT_EQ(ReadFile(Source), c.Bytes) << c.Name << ": the source was changed";
    EXPECT_EQ(TargetRows(), 0) << c.Name;
    EXPECT_EQ(ReadFile(Target), targetBefore) << c.Name;
  }
}

TEST_F(FaultTest, TruncatedOrBinarySessionFileFailsWithItsMessage) {
  MakeBig(10);
  const std::string whole = ReadFile(BigSession("Append"));
  // Cut inside the destination table's name: the file now names no table.
  const std::string cut = whole.substr(0, whole.find("DestTable=big") + 12);
  WriteFile(Dir.File("cut.uld"), cut);
  RunResult r = Run({"session=" + Dir.File("cut.uld"), "database=" + Target, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "tabulo: error: ")) << r.Err;
  EXPECT_EQ(TargetRows(), 0);

  // A binary file under a session file's name: told, nothing run.
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += char((i * 131 + 7) % 256);
  binary.replace(100, 12, "\n[Load]\nConv");
  WriteFile(Dir.File("binary.uld"), binary);
  const std::string targetBefore = ReadFile(Target);
  r = Run({"session=" + Dir.File("binary.uld"), "database=" + Target, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "tabulo: error: ")) << r.Err;
  EXPECT_EQ(ReadFile(Target), targetBefore);
}

TEST_F(FaultTest, LogAndBadFileFoldersThatCannotBeMadeAreToldAndNoRowIsLost) {
  // Root ignores permission bits, so the folders lie under a regular file.
  WriteFile(Dir.File("plain"), "x");
  MakeBig(50);
  Sql(Source, "update big set amount = 'n/a' where id = 7;");
  Sql(Target,
      "drop table big; create table big(id integer primary key, name text, "
      "amount real not null check (typeof(amount) = 'real'));");
  WriteFile(Dir.File("config/user-dirs.dirs"),
            "XDG_DOCUMENTS_DIR=\"" + Dir.File("plain/documents") + "\"\n");
  const std::string session = BigSession("Append");
  // A log file that cannot be made stops the run before it copies anything.
  RunResult r = Run({"session=" + session, "logfile=" + Dir.File("plain/run.log")});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "Cannot create log file \"" + Dir.File("plain/run.log") + "\""))
      << r.Err;
  EXPECT_EQ(TargetRows(), 0);
  // A bad-file folder that cannot be made: the rows that could be stored
  // are stored, and the run says that one was rejected.
  r = Run({"session=" + session, "logfile=" + Log});
  EXPECT_LT(r.ExitCode, 128) << "crashed";
  EXPECT_NE(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "tabulo: ")) << r.Err;
  EXPECT_EQ(TargetRows(), 49) << r.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from big where id = 7"), 0);
}

}  // namespace
