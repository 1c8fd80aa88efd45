// The digest of a table's rows read straight from its pages is the digest
// SQLite's aggregate computes over the same rows, whatever the connection's
// state: committed, or changed in an open write transaction beyond what its
// page cache holds; and the pages are not read where they may not show the
// rows the connection sees.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UVerifyDigest.h"

namespace {

constexpr int64_t kAll = std::numeric_limits<int64_t>::max();

class VerifyDigestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabulo::test::OpenTestDatabase(Conn, Dir.File("test.db"));
    ASSERT_TRUE(TVerifyDigest::RegisterAggregate(Conn.Handle()));
    // Every class, whole reals in a REAL column (stored as integers), the
    // rowid alias, empty texts and blobs, text of several bytes per letter.
    Conn.ExecSQL(
        "create table t (id integer primary key, i integer, r real, s text, b blob, u);"
        "insert into t select x, x * 7 - 3000, x / 4.0, case x % 5 when 0 then '' else "
        "'text ' || x || ' äö日本' end, case x % 4 when 0 then x'' else randomblob(x % 11) end,"
        "case x % 3 when 0 then null when 1 then x * 1.5 else 'u' || x end from "
        "(with recursive c(x) as (select 1 union all select x + 1 from c where x < 3000) "
        "select x from c)");
  }
  static std::vector<std::string> Columns() {
    return {"\"id\"", "\"i\"", "\"r\"", "\"s\"", "\"b\"", "\"u\""};
  }
  // The aggregate's digest of the rows in [lo, hi]: rows and sum.
  std::pair<int64_t, int64_t> SqlDigest(int64_t lo, int64_t hi) {
    TUniQuery q(&Conn);
    q.SetSQL(
        "select count(*), tabulo_digest(id, i, r, s, b, u) from t where rowid between :lo "
        "and :hi");
    q.ParamByName("lo").SetInt64(lo);
    q.ParamByName("hi").SetInt64(hi);
    q.Open();
    return {q.AsInt64(0), q.AsInt64(1)};
  }
  // The same from the pages; rows -1 when they were not read.
  std::pair<int64_t, int64_t> PagesDigest(int64_t lo, int64_t hi, bool raw = false,
                                          const std::string& table = "t") {
    TSqliteTableScan::TReadPlan plan;
    if (!TSqliteTableScan::PlanRead(Conn, "main.\"" + table + "\"", Columns(), plan))
      return {-2, 0};
    std::vector<TRecordDigest::TColumn> columns;
    for (size_t c = 0; c < plan.Field.size(); ++c) columns.push_back({plan.Field[c], plan.Real[c]});
    TRecordDigest digest(columns, -1, raw);
    TSqliteTableScan::TResult result;
    if (!TSqliteTableScan::ScanVisible(Conn, plan, digest, lo, hi, result) || !result.SinkComplete)
      return {-1, 0};
    return {digest.Result().Digest.Rows(), digest.Result().Digest.Sum()};
  }
  tabulo::test::TempDir Dir;
  TUniConnection Conn;
};

TEST_F(VerifyDigestTest, PagesAndSqlGiveOneDigestCommittedAndInAnOpenTransaction) {
  EXPECT_EQ(PagesDigest(-kAll, kAll), SqlDigest(-kAll, kAll));
  EXPECT_EQ(PagesDigest(1000, 2199), SqlDigest(1000, 2199));
  EXPECT_EQ(PagesDigest(1000, 2199).first, 1200);
  // Changes of an open transaction, more than the page cache holds (some
  // pages spilled to the file, some not), committed rows changed too.
  Conn.ExecSQL(
      "pragma cache_size = 10; begin;"
      "insert into t select id + 5000, i, r, s || 'x', b, u from t;"
      "update t set s = 'changed' where id % 97 = 0; delete from t where id = 17");
  EXPECT_EQ(PagesDigest(-kAll, kAll), SqlDigest(-kAll, kAll));
  EXPECT_EQ(PagesDigest(-kAll, kAll).first, 5999);
  EXPECT_EQ(PagesDigest(5000, 6500), SqlDigest(5000, 6500));
  Conn.ExecSQL("rollback");
  EXPECT_EQ(PagesDigest(-kAll, kAll), SqlDigest(-kAll, kAll));
  EXPECT_EQ(PagesDigest(-kAll, kAll).first, 3000);
}

TEST_F(VerifyDigestTest, OneValueChangedInItsClassOrToAnotherChangesTheDigest) {
  const auto before = PagesDigest(-kAll, kAll);
  for (const char* change :
       {"update t set i = i + 1 where id = 1500", "update t set r = 376.0 where id = 1500",
        "update t set s = 'text 1500 äö日本 ' where id = 1500",
        "update t set u = '1500' where id = 1500", "update t set b = x'00' where id = 1500"}) {
    SCOPED_TRACE(change);
    Conn.ExecSQL("begin; " + std::string(change));
    EXPECT_EQ(PagesDigest(-kAll, kAll), SqlDigest(-kAll, kAll));
    EXPECT_NE(PagesDigest(-kAll, kAll), before);
    Conn.ExecSQL("rollback");
  }
  EXPECT_EQ(PagesDigest(-kAll, kAll), before);
}

TEST_F(VerifyDigestTest, RecordsDigestedWholeMatchTheSameRecordsOnly) {
  Conn.ExecSQL(
      "create table t2 (id integer primary key, i integer, r real, s text, b blob, u);"
      "insert into t2 select * from t");
  EXPECT_EQ(PagesDigest(-kAll, kAll, true), PagesDigest(-kAll, kAll, true, "t2"));
  EXPECT_NE(PagesDigest(-kAll, kAll, true), PagesDigest(-kAll, kAll, false));
  // The rowid of the alias counts; so does every byte of a record.
  for (const char* change : {"update t2 set id = 9000 where id = 3000",
                             "update t2 set s = 'text 1500 äö日本 ' where id = 1500",
                             "update t2 set i = i + 1 where id = 1"}) {
    SCOPED_TRACE(change);
    Conn.ExecSQL("begin; " + std::string(change));
    EXPECT_NE(PagesDigest(-kAll, kAll, true), PagesDigest(-kAll, kAll, true, "t2"));
    Conn.ExecSQL("rollback");
  }
}

TEST_F(VerifyDigestTest, PagesThatMayNotShowTheRowsAreNotRead) {
  // A running statement may hold a changed page back from the file.
  Conn.ExecSQL("begin; update t set s = 'changed' where id = 5");
  {
    TUniQuery running(&Conn);
    running.SetSQL("select id from t");
    running.Open();
    EXPECT_EQ(PagesDigest(-kAll, kAll).first, -1);
  }
  // Without spilling, the cache keeps its pages.
  Conn.ExecSQL("pragma cache_spill = off");
  EXPECT_EQ(PagesDigest(-kAll, kAll).first, -1);
  Conn.ExecSQL("pragma cache_spill = on; rollback");
  // In WAL mode the rows may stand in the log.
  Conn.ExecSQL("pragma journal_mode = wal");
  EXPECT_EQ(PagesDigest(-kAll, kAll).first, -1);
  Conn.ExecSQL("pragma journal_mode = delete");
  EXPECT_EQ(PagesDigest(-kAll, kAll), SqlDigest(-kAll, kAll));
  // A value in overflow pages is not decoded here.
  Conn.ExecSQL("update t set s = printf('%.9000c', 'z') where id = 2");
  EXPECT_EQ(PagesDigest(-kAll, kAll).first, -1);
  EXPECT_EQ(PagesDigest(3, kAll), SqlDigest(3, kAll));
}

}  // namespace
