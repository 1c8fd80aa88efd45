// A table's rows read straight from its pages: every value's class and
// content as SQLite reads it, the rows and where batches begin, and the
// rows the pages alone cannot tell about.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DataAccessFixture.h"
#include "USqliteTableScan.h"
#include "UUniQuery.h"

namespace {

using TColumn = TSqliteTableScan::TColumn;

class SqliteTableScanTest : public DataAccessFixture {
 protected:
  int64_t RootPage(const std::string& table) {
    TUniQuery q(&Conn);
    q.SetSQL("select rootpage from sqlite_master where name = :t");
    q.ParamByName("t").SetText(table);
    q.Open();
    return q.AsInt64(0);
  }
  static std::string Render(TStorageClass k, std::string_view bytes, int64_t integer,
                            double real) {
    std::string v;
    switch (k) {
      case TStorageClass::Null:
        break;
      case TStorageClass::Integer:
        v = std::to_string(integer);
        break;
      case TStorageClass::Float: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", real);
        v = buffer;
        break;
      }
      case TStorageClass::Text:
      case TStorageClass::Blob:
        v = std::string(bytes);
        break;
    }
    return std::string(StorageClassName(k)) + ":" + v;
  }
  // Each value of column as a query reads it, in rowid order.
  std::vector<std::string> ReadValues(const std::string& column) {
    std::vector<std::string> out;
    TUniQuery q(&Conn);
    q.SetSQL("select " + column + " from t order by rowid");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      std::string_view bytes;
      int64_t integer = 0;
      double real = 0;
      const TStorageClass k = q.Read(0, bytes, integer, real);
      out.push_back(Render(k, bytes, integer, real));
    }
    return out;
  }
  // A check that takes every value and writes down what it saw.
  TColumn Recording(std::vector<std::string>& seen) {
    TColumn c;
    c.Taken = 0;
    c.Check = [&seen](TStorageClass k, std::string_view bytes, int64_t integer, double real) {
      seen.push_back(Render(k, bytes, integer, real));
      return true;
    };
    return c;
  }
};

TEST_F(SqliteTableScanTest, EveryValueIsSeenAsSqliteReadsIt) {
  Conn.ExecSQL(
      "create table t (id integer primary key, n, r real, x);"
      "insert into t values (1, 0, 1.0, 'text'), (2, 1, 2.5, x'00ff'), (3, -1, -0.0, ''),"
      "(4, 127, 1e300, x''), (5, -129, 3, null), (6, 40000, -7, 'ä日本'),"
      "(7, 8388608, 0.1, 42), (8, -2147483649, 2.0, 4.5), (9, 140737488355328, 1, 'x'),"
      "(10, -9223372036854775808, 123456789012345678, 9223372036854775807),"
      "(12, 'a text', x'01', 7);");
  std::vector<std::vector<std::string>> seen(4);
  std::vector<TColumn> columns;
  for (auto& s : seen) columns.push_back(Recording(s));
  columns[0].RowidAlias = true;
  columns[2].RealAffinity = TSqliteTableScan::IsRealAffinity("real");
  TSqliteTableScan::TResult result;
  ASSERT_TRUE(TSqliteTableScan::Scan(Conn, "main", RootPage("t"), columns, 4, result));
  const char* const names[] = {"id", "n", "r", "x"};
  for (size_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(names[c]);
    const std::string col = names[c];
    EXPECT_EQ(seen[c], ReadValues(col));
  }
  EXPECT_TRUE(result.AllTaken());
  EXPECT_EQ(result.Rows, 11);
  EXPECT_EQ(result.LastRowid, 12);
  EXPECT_EQ(result.Marks, (std::vector<int64_t>{1, 5, 9}));
}

TEST_F(SqliteTableScanTest, PagesAnywhereInTheFileAreReadInKeyOrder) {
  // Small pages: first a long stretch of the table's pages one after the
  // other (longer than one read takes), then pages that alternate with
  // another table's, then rows that go between earlier ones.
  Conn.ExecSQL(
      "pragma page_size = 512; vacuum;"
      "create table t (id integer primary key, v); create table u (v);"
      "insert into t select x * 10, 'first ' || x from "
      "(with recursive c(x) as (select 1 union all select x + 1 from c where x < 20000) "
      "select x from c);");
  for (int i = 0; i < 300; ++i)
    Conn.ExecSQL("insert into t select 200000 + " + std::to_string(i * 40) +
                 " + x, printf('%.30c', 'a') from (select 1 x union all select 2 union all "
                 "select 3 union all select 4 union all select 5 union all select 6);"
                 "insert into u select printf('%.200c', 'b') from (select 1 union all select 2)");
  Conn.ExecSQL("insert into t select x * 10 + 5, 'between' from "
               "(with recursive c(x) as (select 1 union all select x + 1 from c where x < 2800) "
               "select x * 7 x from c)");
  std::vector<std::string> seen;
  std::vector<TColumn> columns(2);
  columns[0].RowidAlias = true;
  columns[1] = Recording(seen);
  TSqliteTableScan::TResult result;
  ASSERT_TRUE(TSqliteTableScan::Scan(Conn, "main", RootPage("t"), columns, 0, result));
  EXPECT_EQ(seen, ReadValues("v"));
  EXPECT_EQ(result.Rows, int64_t(seen.size()));
  EXPECT_EQ(result.Rows, 20000 + 1800 + 2800);
}

TEST_F(SqliteTableScanTest, AScanPastTheRowsItMayTakeStopsThereAndFails) {
  Conn.ExecSQL(
      "pragma page_size = 512; vacuum; create table t (id integer primary key, v);"
      "insert into t select x * 3, printf('%.40c', 'v') from "
      "(with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000) "
      "select x from c);");
  std::vector<std::string> seen;
  std::vector<TColumn> columns(2);
  columns[0].RowidAlias = true;
  columns[1] = Recording(seen);
  TSqliteTableScan::TResult result;
  const auto scan = [&](int64_t most) {
    seen.clear();
    return TSqliteTableScan::Scan(Conn, "main", RootPage("t"), columns, 0, result, nullptr,
                                  INT64_MIN, INT64_MAX, most);
  };
  // Exactly as many rows as it may take: the whole table.
  ASSERT_TRUE(scan(5000));
  EXPECT_EQ(result.Rows, 5000);
  EXPECT_EQ(seen.size(), 5000u);
  // One row fewer: nothing is known, and the rows after the one too many
  // are not read.
  EXPECT_FALSE(scan(4999));
  EXPECT_EQ(result.Rows, 0);
  EXPECT_LE(seen.size(), 5000u);
  EXPECT_FALSE(scan(10));
  EXPECT_LE(seen.size(), 11u);
}

TEST_F(SqliteTableScanTest, AFileInWalModeIsNotRead) {
  // Its newest rows stand in the log, not in the pages of the file.
  Conn.ExecSQL(
      "create table t (id integer primary key, v); insert into t values (1, 'a');"
      "pragma journal_mode = wal; insert into t values (2, 'b')");
  std::vector<TColumn> columns(2);
  TSqliteTableScan::TResult result;
  EXPECT_FALSE(TSqliteTableScan::Scan(Conn, "main", RootPage("t"), columns, 0, result));
  EXPECT_EQ(result.Rows, 0);
  Conn.ExecSQL("pragma journal_mode = delete");
  EXPECT_TRUE(TSqliteTableScan::Scan(Conn, "main", RootPage("t"), columns, 0, result));
  EXPECT_EQ(result.Rows, 2);
}

TEST_F(SqliteTableScanTest, ClassesTakeColumnsAndRowsTheHeaderCannotTellDoNot) {
  // Small pages: a tree of three levels, and long texts in overflow pages.
  Conn.ExecSQL(
      "pragma page_size = 512; vacuum;"
      "create table t (id integer primary key, i integer, r real, s text, w text);"
      "insert into t select x * 3, x, x, 'text ' || x, 'short' from "
      "(with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000) "
      "select x from c);");
  const int64_t root = RootPage("t");
  const auto scan = [&](const std::vector<TColumn>& columns) {
    TSqliteTableScan::TResult result;
    EXPECT_TRUE(TSqliteTableScan::Scan(Conn, "main", root, columns, 1000, result));
    return result;
  };
  const TStorageClassSet nullBit = StorageClassBit(TStorageClass::Null);
  std::vector<TColumn> columns(5);
  columns[0].Taken = StorageClassBit(TStorageClass::Integer);
  columns[0].RowidAlias = true;
  columns[1].Taken = nullBit | StorageClassBit(TStorageClass::Integer);
  columns[2].Taken = nullBit | StorageClassBit(TStorageClass::Float);
  columns[2].RealAffinity = true;
  columns[3].Taken = columns[4].Taken = nullBit | StorageClassBit(TStorageClass::Text);

  TSqliteTableScan::TResult result = scan(columns);
  EXPECT_EQ(result.ColumnTaken, (std::vector<bool>{true, true, true, true, true}));
  EXPECT_EQ(result.Rows, 5000);
  EXPECT_EQ(result.LastRowid, 15000);
  EXPECT_EQ(result.Marks, (std::vector<int64_t>{3, 3003, 6003, 9003, 12003}));

  // Without what the schema tells, the stored NULL key and the whole
  // numbers of the REAL column are what the pages hold.
  std::vector<TColumn> bare = columns;
  bare[0].RowidAlias = false;
  bare[2].RealAffinity = false;
  EXPECT_EQ(scan(bare).ColumnTaken, (std::vector<bool>{false, true, false, true, true}));

  // One value of another class; a text in an overflow page, whose class
  // the header tells but whose bytes a check would need; a column added
  // after the rows (they hold its default, which the pages do not show).
  // A check is asked up to the first value it cannot see, then no more.
  Conn.ExecSQL(
      "update t set i = 'x' where id = 9000; update t set w = printf('%.2000c', 'y') "
      "where id = 12000; alter table t add column late default 5;");
  columns.emplace_back();
  EXPECT_EQ(scan(columns).ColumnTaken, (std::vector<bool>{true, false, true, true, true, false}));
  int asked = 0;
  columns[4].Taken = nullBit;
  columns[4].Check = [&asked](TStorageClass, std::string_view, int64_t, double) {
    ++asked;
    return true;
  };
  result = scan(columns);
  EXPECT_EQ(result.ColumnTaken, (std::vector<bool>{true, false, true, true, false, false}));
  EXPECT_EQ(asked, 3999);
  EXPECT_EQ(result.Rows, 5000);

  EXPECT_TRUE(TSqliteTableScan::IsRealAffinity("DOUBLE PRECISION"));
  EXPECT_TRUE(TSqliteTableScan::IsRealAffinity("float"));
  EXPECT_FALSE(TSqliteTableScan::IsRealAffinity("FLOATING POINT"));  // INT comes first
  EXPECT_FALSE(TSqliteTableScan::IsRealAffinity("numeric"));
  EXPECT_FALSE(TSqliteTableScan::IsRealAffinity(""));
}

}  // namespace
