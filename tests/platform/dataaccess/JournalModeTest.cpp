// Journal handling of a write run: the file is switched to the configured
// mode and back, only to the durable modes, never inside a transaction and
// never for an enciphered file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "DataAccessFixture.h"
#include "UException.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

namespace {

namespace fs = std::filesystem;

// Byte 18 of the file header: 2 while the file is in WAL mode, 1 otherwise.
int HeaderWriteVersion(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  unsigned char header[20] = {};
  const size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == sizeof header ? header[18] : -1;
}

class JournalModeTest : public DataAccessFixture {};

TEST_F(JournalModeTest, SwitchesEachDurableModeAndRestoresTheFilesOwn) {
  Conn.ExecSQL("create table t (a)");
  for (const char* mode : {"TRUNCATE", "persist", "Wal", "delete"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(Conn.SetWriteJournalMode(mode), LowerCase(mode));
    Conn.ExecSQL("insert into t values (1)");
    Conn.RestoreJournalMode();
    EXPECT_EQ(Conn.JournalMode(), "delete");
    EXPECT_EQ(Conn.SwitchedFromJournalMode(), "");
  }
  // Neither the WAL log nor a kept journal stays behind.
  EXPECT_FALSE(fs::exists(Dir.File("test.db-wal")));
  EXPECT_FALSE(fs::exists(Dir.File("test.db-journal")));
  EXPECT_EQ(HeaderWriteVersion(Dir.File("test.db")), 1);
}

TEST_F(JournalModeTest, DefaultEmptiesTheJournalOfADeleteFileKeepLeavesItAndUnsafeModesAreRefused) {
  Conn.ExecSQL("create table t (a)");
  // The default: a DELETE file is written with an emptied journal, and gets
  // its own mode back, leaving no journal file.
  EXPECT_EQ(Conn.SetWriteJournalMode(""), "truncate");
  EXPECT_EQ(Conn.SwitchedFromJournalMode(), "delete");
  Conn.ExecSQL("insert into t values (1)");
  EXPECT_TRUE(fs::exists(Dir.File("test.db-journal")));
  Conn.RestoreJournalMode();
  EXPECT_EQ(Conn.JournalMode(), "delete");
  EXPECT_FALSE(fs::exists(Dir.File("test.db-journal")));
  // KEEP, and the default on a file in another mode, change nothing.
  EXPECT_EQ(Conn.SetWriteJournalMode("Keep"), "delete");
  EXPECT_EQ(Conn.SwitchedFromJournalMode(), "");
  Conn.ExecSQL("pragma journal_mode = persist");
  EXPECT_EQ(Conn.SetWriteJournalMode(""), "persist");
  EXPECT_EQ(Conn.SwitchedFromJournalMode(), "");
  Conn.ExecSQL("pragma journal_mode = delete");
  // Modes that lose a commit on a crash, and text that is no mode at all.
  for (const char* mode : {"OFF", "MEMORY", "wal; drop table t", "x"}) {
    SCOPED_TRACE(mode);
    EXPECT_THROW(Conn.SetWriteJournalMode(mode), Exception);
    EXPECT_EQ(Conn.JournalMode(), "delete");
  }
}

TEST_F(JournalModeTest, RefusedInsideATransactionAndRestoredWhenTheConnectionCloses) {
  Conn.StartTransaction();
  EXPECT_THROW(Conn.SetWriteJournalMode("WAL"), Exception);
  Conn.Rollback();
  Conn.SetWriteJournalMode("WAL");
  Conn.ExecSQL("create table t (a); insert into t values (1)");
  EXPECT_EQ(HeaderWriteVersion(Dir.File("test.db")), 2);
  // A run that fails leaves the connection to be closed: the file gets its
  // own mode back.
  Conn.Disconnect();
  EXPECT_EQ(HeaderWriteVersion(Dir.File("test.db")), 1);
  EXPECT_FALSE(fs::exists(Dir.File("test.db-wal")));
  Conn.Connect();
  EXPECT_EQ(Conn.JournalMode(), "delete");
}

}  // namespace
