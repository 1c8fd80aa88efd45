// A power loss while an enciphered database commits can leave page 1 half
// written; the hot journal beside it holds page 1 as it was. Opening the
// file must roll the journal back, as SQLite does for a plain file, and not
// take the torn page for a wrong password or a damaged file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "UCipherVfs.h"
#include "UEncryptedDatabase.h"
#include "UFaultVfs.h"

namespace {

std::string Scalar(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return out;
}

TEST(TornPageOneTest, AHotJournalRepairsATornFirstPageOfAnEncipheredFile) {
  TFaultVfs::Install();
  for (const char* algorithm : {"leAES256", "SQLCipher 4"}) {
    SCOPED_TRACE(algorithm);
    tabulo::test::TempDir dir;
    const std::string path = dir.File("t.db");
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = OpenEncryptedDatabase(path, algorithm, "pw", flags, 1000);
    ASSERT_EQ(sqlite3_exec(db, "create table t (x); insert into t values (1), (2)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The power fails at the commit's sync of the database file (after the
    // journal's two syncs): the journal is hot, the new pages are lost.
    TFaultVfs::Arm({TFaultVfs::opSync, 3, TFaultVfs::TKind::PowerLoss, 1});
    EXPECT_NE(sqlite3_exec(db, "insert into t values (3)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(TFaultVfs::Struck());
    sqlite3_close(db);
    TFaultVfs::Restart();
    ASSERT_TRUE(std::filesystem::exists(path + "-journal"));

    // One sector of page 1 reached the disk: its second 512 bytes are new.
    const size_t page1 = std::string(algorithm) == "leAES256" ? TCipherVfs::kHeaderSize : 0;
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, long(page1 + 512), SEEK_SET);
    const std::string sector(512, '\x5a');
    std::fwrite(sector.data(), 1, sector.size(), f);
    std::fclose(f);

    db = OpenEncryptedDatabase(path, algorithm, "pw", SQLITE_OPEN_READWRITE, 1000);
    EXPECT_EQ(Scalar(db, "pragma integrity_check"), "ok");
    EXPECT_EQ(Scalar(db, "select group_concat(x) from t"), "1,2");
    sqlite3_close(db);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  }
}

}  // namespace
