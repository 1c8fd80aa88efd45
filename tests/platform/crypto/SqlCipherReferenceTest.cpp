// Files in the SQLCipher formats against SQLCipher itself: the reference
// tool (tests/reference) is SQLCipher's amalgamation behind a tiny command
// line. Files it writes must open here with every value equal, and files
// written here must open there and pass its own checks.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "UEncryptedDatabase.h"
#include "UException.h"

namespace {

namespace fs = std::filesystem;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::RunShell;
using tabulo::test::TempDir;

#ifdef TABULO_SQLCIPHER_REF
constexpr const char* kReferenceTool = TABULO_SQLCIPHER_REF;
#else
constexpr const char* kReferenceTool = "";
#endif

constexpr char kKey[] = "pässword 'with' quotes";
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

#define REQUIRE_REFERENCE_TOOL()                                                              \
  if (!fs::exists(kReferenceTool))                                                            \
  GTEST_SKIP() << "The SQLCipher reference tool is not built: npm or its registry was not "    \
                  "reachable when the dependencies were fetched. Run `make deps` with network " \
                  "access, then build again."

// 10,000 rows holding every storage class: integers up to 64 bits, reals,
// texts short and long (past a page: overflow pages), blobs empty and long,
// NULLs, and a column without a declared type that mixes them all.
constexpr char kFill[] =
    "CREATE TABLE t(id INTEGER PRIMARY KEY, i INTEGER, r REAL, s TEXT, b BLOB, v);"
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000) "
    "INSERT INTO t SELECT x, "
    "  CASE x % 4 WHEN 0 THEN 9223372036854775807 - x WHEN 1 THEN -x * 1000003 "
    "    WHEN 2 THEN NULL ELSE x END, "
    "  CASE x % 3 WHEN 0 THEN x / 8.0 WHEN 1 THEN -x * 1024.0 ELSE NULL END, "
    "  'tëxt ✓ ' || x || replace(hex(zeroblob(x % 1300)), '00', 'ab'), "
    "  CASE x % 5 WHEN 0 THEN zeroblob(0) WHEN 1 THEN NULL ELSE randomblob(x % 2100) END, "
    "  CASE x % 5 WHEN 0 THEN NULL WHEN 1 THEN x WHEN 2 THEN x + 0.5 WHEN 3 THEN 'v' || x "
    "    ELSE randomblob(9) END "
    "FROM c;"
    "CREATE INDEX t_s ON t(s);";

constexpr char kDump[] =
    "SELECT id, quote(i), quote(r), quote(s), quote(b), quote(v), typeof(v) FROM t ORDER BY id;";

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

RunResult Reference(const std::string& path, const std::string& key, const std::string& sql,
                    bool abandon = false) {
  return RunShell(ShellQuoted(kReferenceTool) + (abandon ? " --abandon " : " ") +
                  ShellQuoted(path) + " " + ShellQuoted(key) + " " + ShellQuoted(sql));
}

// What the reference tool prints for a query, read here.
std::string Dump(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return std::string("error: ") + sqlite3_errmsg(db);
  std::string out;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      if (i > 0) out += '|';
      out += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
    }
    out += '\n';
  }
  if (rc != SQLITE_DONE) out += std::string("error: ") + sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return out;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

Db Open(const std::string& path, const std::string& algorithm, int flags = SQLITE_OPEN_READWRITE) {
  return Db(OpenEncryptedDatabase(path, algorithm, kKey, flags));
}

// The settings that make the reference tool read or write a version.
std::string Compatibility(const std::string& algorithm) {
  return algorithm == "SQLCipher 3" ? "PRAGMA cipher_compatibility = 3;" : "";
}

struct TFormatCase {
  const char* Algorithm;
  int PageSize;  // 0: the format's default
};

void PrintTo(const TFormatCase& c, std::ostream* out) {
  *out << c.Algorithm << ", page size " << c.PageSize;
}

class ReferenceWrites : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(ReferenceWrites, FilesOpenHereWithEveryValueEqual) {
  REQUIRE_REFERENCE_TOOL();
  const TFormatCase c = GetParam();
  TempDir dir;
  const std::string path = dir.File("reference.db");
  const std::string settings =
      Compatibility(c.Algorithm) +
      (c.PageSize != 0 ? "PRAGMA cipher_page_size = " + std::to_string(c.PageSize) + ";" : "");
  const RunResult made = Reference(path, kKey, settings + kFill + kDump);
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  ASSERT_GT(made.Out.size(), 10000u);
  EXPECT_EQ(InspectDatabaseFile(path), TDatabaseFileKind::Other);

  // A wrong password fails and changes nothing; so does the other version.
  const std::string before = ReadFile(path);
  const char* other = std::string(c.Algorithm) == "SQLCipher 4" ? "SQLCipher 3" : "SQLCipher 4";
  for (const auto& [algorithm, key] :
       {std::pair<std::string, std::string>{c.Algorithm, "wrong"}, {other, kKey}}) {
    try {
      Db db(OpenEncryptedDatabase(path, algorithm, key, SQLITE_OPEN_READWRITE));
      ADD_FAILURE() << algorithm << " opened the file";
    } catch (const EEncryptionKeyMismatch& e) {
      EXPECT_NE(e.Message().find("is wrong"), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(ReadFile(path), before);

  {
    Db db = Open(path, c.Algorithm);
    EXPECT_EQ(Dump(db.get(), kDump), made.Out);
    EXPECT_EQ(Dump(db.get(), "PRAGMA integrity_check"), "ok\n");
    // Written here, then read there.
    Exec(db.get(), "UPDATE t SET s = s || '+' WHERE id % 7 = 0; DELETE FROM t WHERE id % 11 = 0");
  }
  Db db = Open(path, c.Algorithm);
  const RunResult read = Reference(path, kKey, settings + kDump);
  ASSERT_EQ(read.ExitCode, 0) << read.Err;
  EXPECT_EQ(read.Out, Dump(db.get(), kDump));
}

INSTANTIATE_TEST_SUITE_P(SqlCipher, ReferenceWrites,
                         ::testing::Values(TFormatCase{"SQLCipher 4", 0},
                                           TFormatCase{"SQLCipher 4", 1024},
                                           TFormatCase{"SQLCipher 4", 16384},
                                           TFormatCase{"SQLCipher 3", 0},
                                           TFormatCase{"SQLCipher 3", 4096}),
                         [](const auto& info) {
                           return std::string(info.param.Algorithm).substr(10) + "_page_" +
                                  std::to_string(info.param.PageSize);
                         });

class TabuloWrites : public ::testing::TestWithParam<std::string> {};

TEST_P(TabuloWrites, FilesOpenInTheReferenceAndPassItsChecks) {
  REQUIRE_REFERENCE_TOOL();
  TempDir dir;
  const std::string path = dir.File("tabulo.db");
  std::string written;
  {
    Db db = Open(path, GetParam(), kCreate);
    Exec(db.get(), kFill);
    Exec(db.get(), "UPDATE t SET s = s || '+' WHERE id % 7 = 0; DELETE FROM t WHERE id % 11 = 0");
    written = Dump(db.get(), kDump);
  }
  EXPECT_EQ(InspectDatabaseFile(path), TDatabaseFileKind::Other);
  const std::string compat = Compatibility(GetParam());
  const RunResult read = Reference(path, kKey, compat + kDump);
  ASSERT_EQ(read.ExitCode, 0) << read.Err;
  EXPECT_EQ(read.Out, written);
  const RunResult checks =
      Reference(path, kKey, compat + "PRAGMA cipher_integrity_check; PRAGMA integrity_check;");
  EXPECT_EQ(checks.ExitCode, 0) << checks.Err;
  EXPECT_EQ(checks.Out, "ok\n");  // no complaint of the cipher check, then SQLite's "ok"

  const std::string before = ReadFile(path);
  const RunResult wrong = Reference(path, "wrong", compat + kDump);
  EXPECT_NE(wrong.ExitCode, 0);
  EXPECT_EQ(wrong.Out, "");
  // The other version's settings do not open it either.
  const RunResult otherVersion =
      Reference(path, kKey, (compat.empty() ? "PRAGMA cipher_compatibility = 3;" : "") +
                                std::string(kDump));
  EXPECT_NE(otherVersion.ExitCode, 0);
  EXPECT_EQ(ReadFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(SqlCipher, TabuloWrites,
                         ::testing::Values("SQLCipher 4", "SQLCipher 3"),
                         [](const auto& info) { return info.param.substr(10); });

class KilledWriter : public ::testing::TestWithParam<std::string> {};

// A writer killed in the middle of a transaction leaves changed pages in
// the file and their old images in the hot journal; whichever program opens
// the file next must roll it back.
TEST_P(KilledWriter, HotJournalOfEitherSideIsRolledBackByTheOther) {
  REQUIRE_REFERENCE_TOOL();
  const std::string compat = Compatibility(GetParam());
  // A small cache spills changed pages into the file before the commit; no
  // syncs, or every spill would wait for the disk.
  constexpr char kChange[] =
      "PRAGMA synchronous = OFF; PRAGMA cache_size = 5; BEGIN; "
      "UPDATE t SET s = 'changed', b = NULL; DELETE FROM t WHERE id > 5000;";
  TempDir dir;

  // The reference killed: opened here.
  const std::string theirs = dir.File("theirs.db");
  const RunResult made = Reference(theirs, kKey, compat + kFill + kDump);
  ASSERT_EQ(made.ExitCode, 0) << made.Err;
  const std::string committed = ReadFile(theirs);
  const RunResult killed = Reference(theirs, kKey, compat + kChange, true);
  ASSERT_EQ(killed.ExitCode, 0) << killed.Err;
  ASSERT_TRUE(fs::exists(theirs + "-journal"));
  ASSERT_NE(ReadFile(theirs), committed) << "no page was spilled before the kill";
  {
    Db db = Open(theirs, GetParam());
    EXPECT_EQ(Dump(db.get(), kDump), made.Out);
    EXPECT_EQ(Dump(db.get(), "PRAGMA integrity_check"), "ok\n");
  }
  EXPECT_FALSE(fs::exists(theirs + "-journal"));

  // Ours killed (the file and its journal copied while the transaction is
  // open): opened there.
  const std::string ours = dir.File("ours.db");
  std::string ourRows;
  {
    Db db = Open(ours, GetParam(), kCreate);
    Exec(db.get(), kFill);
    ourRows = Dump(db.get(), kDump);
    Exec(db.get(), kChange);
    fs::copy_file(ours, dir.File("crashed.db"));
    fs::copy_file(ours + "-journal", dir.File("crashed.db-journal"));
    Exec(db.get(), "ROLLBACK");
  }
  const std::string crashed = dir.File("crashed.db");
  ASSERT_NE(ReadFile(crashed), ReadFile(ours)) << "no page was spilled before the copy";
  const RunResult read = Reference(crashed, kKey, compat + kDump + "PRAGMA integrity_check;");
  ASSERT_EQ(read.ExitCode, 0) << read.Err;
  EXPECT_EQ(read.Out, ourRows + "ok\n");
  EXPECT_FALSE(fs::exists(crashed + "-journal"));
}

INSTANTIATE_TEST_SUITE_P(SqlCipher, KilledWriter, ::testing::Values("SQLCipher 4", "SQLCipher 3"),
                         [](const auto& info) { return info.param.substr(10); });

}  // namespace
