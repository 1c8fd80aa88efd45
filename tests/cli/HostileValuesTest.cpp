// Values that stress the copy more than names do, copied by the built
// program from a session file: a row of 100 MB values with bounded memory,
// bytes that are no valid UTF-8, NUL bytes inside a text, and texts that
// look like SQL. Every value must arrive byte for byte.
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;

namespace {

constexpr long long kMB = 1024 * 1024;

class HostileValuesTest : public tabulo::test::CliFixture {
 protected:
  static void Exec(const std::string& database, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // Number of source rows of table `table` whose every column equals, value
  // for value and storage class for storage class, the target row of the
  // same id (compared inside SQLite, so 100 MB values need no copy here).
  long long SameRows(const std::string& table, const std::vector<std::string>& columns) {
    std::string same = "1";
    for (const auto& c : columns)
      same += " and s." + c + " is t." + c + " and typeof(s." + c + ") = typeof(t." + c + ")";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(Target.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const std::string sql = "attach " + std::string("'") + Source + "' as src; ";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    const std::string query = "select count(*) from src." + table + " s join main." + table +
                              " t on s.id = t.id where " + same;
    long long n = -1;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    else
      ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

  std::string TableSession(const std::string& table) {
    return Session(table + ".uld",
                   "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=" +
                       table + "\nDestTable=" + table + "\nLoadType=0\n",
                   Source, Target);
  }

  // Runs the program and answers its exit code and peak resident memory in
  // bytes, as the kernel counted it for that process alone.
  std::pair<int, long long> RunMeasured(const std::vector<std::string>& args) {
    const std::string env = "XDG_CONFIG_HOME=" + ConfigHome();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::putenv(const_cast<char*>(env.c_str()));
      // Under AddressSanitizer freed blocks wait in a quarantine of up to
      // 256 MB, which the peak would count as the program's own.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(TABULO_EXE)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TABULO_EXE, argv.data());
      ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    EXPECT_EQ(::wait4(pid, &status, 0, &usage), pid);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, static_cast<long long>(usage.ru_maxrss) * 1024};
  }
};

TEST_F(HostileValuesTest, HundredMegabyteTextAndBlobInOneRowArriveExactlyInBoundedMemory) {
  const long long size = 100 * kMB;
  const std::string table = "create table big (id integer primary key, txt text, b blob);";
  // hex() of half the bytes gives a text of `size` characters.
  Exec(Source, table + "insert into big values (1, hex(randomblob(" + std::to_string(size / 2) +
                   ")), randomblob(" + std::to_string(size) +
                   ")); insert into big values (2, 'small', x'00ff');");
  Exec(Target, table);
  auto [code, peak] = RunMeasured({"session=" + TableSession("big"), "logfile=" + Log});
  EXPECT_EQ(code, 0) << ReadFile(Log);
  EXPECT_EQ(QueryInt(Target, "select length(txt) from big where id = 1"), size);
  EXPECT_EQ(QueryInt(Target, "select length(b) from big where id = 1"), size);
  EXPECT_EQ(SameRows("big", {"id", "txt", "b"}), 2);
  // The row's two values are 200 MB together. On their way (read from the
  // source, handed on as text, bound, built into the target's record) the
  // program may hold a few copies of them, never one per character or an
  // amount that grows with the rows.
  EXPECT_LT(peak, 5 * 2 * size) << "peak resident memory " << peak / kMB << " MB";
}

TEST_F(HostileValuesTest, InvalidUtf8NulBytesAndSqlLookingTextsArriveByteForByte) {
  const std::string table =
      "create table odd (id integer primary key, txt text, amount real check "
      "(typeof(amount) = 'real'));";
  Exec(Source,
       "create table odd (id integer primary key, txt text, amount);"
       "insert into odd values (1, cast(x'c328fffe41' as text), 1.5);"  // invalid UTF-8
       "insert into odd values (2, cast(x'6100620063' as text), 2.5);"  // NULs inside
       "insert into odd values (3, '''); drop table t;--', 3.5);"       // looks like SQL
       "insert into odd values (4, '\"); delete from odd; select (\"', 4.5);"
       "insert into odd values (5, cast(x'eda080c0af' as text), 5.5);"  // surrogate, overlong
       // Rejected for its amount: its invalid text goes to the bad file.
       "insert into odd values (6, cast(x'80818283' as text), 'n/a');"
       "insert into odd values (7, 'after', 7.5);");
  Exec(Target, table + "create table t (x); insert into t values ('stays');");
  RunResult r = Run({"session=" + TableSession("odd"), "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 2) << r.Err;  // one row rejected
  EXPECT_EQ(QueryInt(Target, "select count(*) from odd"), 6);
  EXPECT_EQ(QueryInt(Target, "select count(*) from odd where id = 6"), 0);
  // Compared on the bytes: hex() of the target's text equals the source's.
  for (const auto& [id, hex] : std::vector<std::pair<int, std::string>>{
           {1, "C328FFFE41"}, {2, "6100620063"}, {5, "EDA080C0AF"}}) {
    EXPECT_EQ(QueryText(Target,
                        "select hex(txt) || typeof(txt) from odd where id = " + std::to_string(id)),
              hex + "text")
        << id;
  }
  EXPECT_EQ(SameRows("odd", {"id", "txt", "amount"}), 6);
  EXPECT_EQ(QueryText(Target, "select x from t"), "stays");
  EXPECT_EQ(QueryInt(Target, "select count(*) from sqlite_schema"), 2);
  // The rejected row's bytes reached the bad file, and the log goes on
  // after it.
  const std::string bad = ReadFile(Dir.File("documents/Tabulo/odd_bad.csv"));
  EXPECT_TRUE(Contains(bad, "\x80\x81\x82\x83")) << bad;
  EXPECT_TRUE(Contains(bad, "n/a")) << bad;
  const std::string log = ReadFile(Log);
  EXPECT_TRUE(Contains(log, "6 rows copied")) << log;
}

}  // namespace
