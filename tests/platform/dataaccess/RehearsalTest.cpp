// A rehearsing connection writes through its transactions as a run does
// and leaves the file byte for byte as it was, in either journal mode and
// past the page cache's size; no commit of it reaches the file.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

using tabulo::test::ReadFile;
using tabulo::test::TempDir;

namespace {

long long Count(TUniConnection& c, const std::string& sql) {
  TUniQuery q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.AsInt64(0);
}

}  // namespace

TEST(RehearsalTest, WritesThroughTransactionsAndLeavesTheFileAsItWas) {
  for (const char* mode : {"delete", "wal"}) {
    TempDir dir;
    TUniConnection c;
    c.SetDatabase(dir.File("t.db"));
    c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    c.Connect();
    c.ExecSQL(std::string("pragma journal_mode = ") + mode);
    c.ExecSQL("create table t (a integer primary key, b text); insert into t values (1, 'x')");
    c.ExecSQL("pragma cache_size = 10");
    // What the log holds goes into the file first, as closing would do.
    c.ExecSQL("pragma wal_checkpoint(truncate)");
    const std::string before = ReadFile(dir.File("t.db"));

    c.BeginRehearsal();
    EXPECT_FALSE(c.InTransaction());
    // A journal mode switch is refused silently: the file keeps its own.
    EXPECT_EQ(c.SetWriteJournalMode("truncate"), mode);
    c.ExecSQL("create table made (a)");
    for (int batch = 0; batch < 3; ++batch) {
      c.StartTransaction();
      EXPECT_TRUE(c.InTransaction());
      // Far more pages than the cache holds: they spill to the file.
      c.ExecSQL("insert into t (b) select randomblob(500) from "
                "(with recursive n(x) as (select 1 union all select x + 1 from n where x < 2000) "
                "select x from n)");
      c.Commit();
      EXPECT_FALSE(c.InTransaction());
    }
    c.StartTransaction();
    c.ExecSQL("delete from t where a = 1");
    c.Rollback();
    EXPECT_EQ(Count(c, "select count(*) from t"), 6001) << mode;
    EXPECT_EQ(Count(c, "select count(*) from made"), 0) << mode;
    c.EndRehearsal();

    EXPECT_EQ(Count(c, "select count(*) from t"), 1) << mode;
    EXPECT_EQ(Count(c, "select count(*) from sqlite_master where name = 'made'"), 0) << mode;
    c.Disconnect();
    EXPECT_TRUE(ReadFile(dir.File("t.db")) == before) << mode;
  }
}

TEST(RehearsalTest, ACommitThatWouldReachTheFileFailsInstead) {
  TempDir dir;
  TUniConnection c;
  c.SetDatabase(dir.File("t.db"));
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
  c.ExecSQL("create table t (a)");
  const std::string before = ReadFile(dir.File("t.db"));
  c.BeginRehearsal();
  // Ended behind the rehearsal's back, the outer transaction is gone: a
  // statement of its own would commit, and the hook refuses it.
  c.ExecSQL("rollback");
  EXPECT_THROW(c.ExecSQL("insert into t values (1)"), Exception);
  // A new transaction opens the rehearsal's again.
  c.StartTransaction();
  c.ExecSQL("insert into t values (2)");
  c.Commit();
  c.EndRehearsal();
  c.Disconnect();
  EXPECT_TRUE(ReadFile(dir.File("t.db")) == before);
}
