/*
 * Tests TPartRowDataReader, which exposes a window of another reader's rows given a first row and
 * a count, and TPartColumnDataReader, which exposes a chosen list of column indices given as text.
 * Both are opened over the ReaderFixture's database reader and read by ReadLikeRecordLoop, which
 * stops on HasNext or when the row index passes the reported count. The readers can be stacked, a
 * column subset over a row window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "UException.h"
#include "UPartColumnDataReaderAdapter.h"
#include "UPartRowDataReader.h"

namespace {
using PartReadersTest = ReaderFixture;

// Inclusive range as texts: Numbers(3, 6) is {"3", "4", "5", "6"}.
std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
  return v;
}
}  // namespace

TEST_F(PartReadersTest, RowWindowDeliversItsRowsNumberedFromOne) {
  MakeNumbers(2500);
  UseTable("t");
  // Start 2001 with load 1000 over 2500 rows leaves 500 rows. Window row 1 is source row 2001, and
  // the position text names the source row.
  TPartRowDataReader window(&Reader, 2001, 1000);
  window.Open();
  EXPECT_EQ(window.GetRecordCount(), 500);
  window.GotoIndex(1);
  EXPECT_EQ(window.GetRowIndex(), 1);
  EXPECT_EQ(window.GetValue(0), "2001");
  EXPECT_EQ(window.GetPositionText(), " Row 2001");
  window.Close();
  EXPECT_EQ(ReadLikeRecordLoop(window), Numbers(2001, 2500));
  // After the loop the index stands one past the last window row.
  EXPECT_EQ(window.GetRowIndex(), 501);
}

TEST_F(PartReadersTest, RowWindowCountFollowsSkipAndLoad) {
  MakeNumbers(10);
  UseTable("t");
  struct Case {
    int Start, Load, Count;
    std::vector<std::string> Rows;
  };
  // A start past the end, such as 11 or 12 over 10 rows, or a load of 0, gives a count of 0 and no
  // rows. Start 10 with load 5 keeps only the single last row.
  const Case cases[] = {
      {1, 100, 10, Numbers(1, 10)},
      {3, 4, 4, Numbers(3, 6)},
      {10, 5, 1, {"10"}},
      {11, 5, 0, {}},
      {12, 5, 0, {}},
      {1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    TPartRowDataReader window(&Reader, c.Start, c.Load);
    window.Open();
    EXPECT_EQ(window.GetRecordCount(), c.Count) << c.Start << "/" << c.Load;
    window.Close();
    EXPECT_EQ(ReadLikeRecordLoop(window), c.Rows) << c.Start << "/" << c.Load;
  }
}

TEST_F(PartReadersTest, RowWindowOverAnUnknownCountStillDeliversItsRows) {
  // With 0 rows the recursive insert still adds row 1, so the query's own insert does not depend
  // on an empty table.
  MakeNumbers(0);
  UseQuery(
      "insert into t(id) values (1), (2), (3), (4), (5), (6), (7), (8), (9), (10) returning id");
  TPartRowDataReader window(&Reader, 3, 4);
  window.Open();
  ASSERT_EQ(Reader.GetRecordCount(), -1);
  // The size of the window is unknown too, and the window ends by itself.
  EXPECT_EQ(window.GetRecordCount(), -1);
  window.Close();
  EXPECT_EQ(ReadLikeRecordLoop(window), Numbers(3, 6));

  // A window beyond the end of such a source is empty.
  UseQuery("insert into t(id) values (1), (2) returning id");
  // Rows 5 to 8 of a two-row result: nothing is delivered even though the count is unknown.
  TPartRowDataReader beyond(&Reader, 5, 4);
  EXPECT_TRUE(ReadLikeRecordLoop(beyond).empty());
}

TEST_F(PartReadersTest, ColumnSubsetDeliversChosenColumnsInChosenOrder) {
  Conn.ExecSQL("create table c(a, b, c); insert into c values ('A', null, 3)");
  UseTable("c");
  // Index texts choose columns 2, 0 and 1, so output column 0 is source column c.
  const TStringList columns{"2", "0", "1"};
  TPartColumnDataReaderAdapter adapter;
  TPartColumnDataReader* first = adapter.MakeReader(&Reader, &columns);
  EXPECT_EQ(adapter.Reader(), first);
  // A second MakeReader replaces the first, and Reader() returns the newest one.
  TPartColumnDataReader* sub = adapter.MakeReader(&Reader, &columns);
  EXPECT_EQ(adapter.Reader(), sub);
  sub->Open();
  ASSERT_EQ(sub->GetFieldCount(), 3);
  EXPECT_EQ(sub->GetFieldName(0), "c");
  EXPECT_EQ(sub->GetFieldName(1), "a");
  EXPECT_EQ(sub->GetValue(0), "3");
  EXPECT_EQ(sub->FilteredFieldValue(0).StorageClass, TStorageClass::Integer);
  EXPECT_EQ(sub->FilteredValue(1), "A");
  EXPECT_TRUE(sub->GetFieldValue(2).IsNull());
  EXPECT_EQ(sub->GetRecordCount(), 1);
  EXPECT_EQ(sub->GetInfo(),
            "FilterDataReader class TPartColumnDataReader\r\n DataReader class "
            "TUniDBReader\r\n Desc: From Table: c");
}

TEST_F(PartReadersTest, ColumnSubsetRefusesEntriesThatAreNotColumns) {
  Conn.ExecSQL("create table c(a, b); insert into c values (1, 2)");
  UseTable("c");
  // Only "1" names a column. A non-number, an index past the end, a negative index and an empty
  // text each throw on read, as does output index 5, which lies past the list.
  const TStringList columns{"1", "x", "7", "-1", ""};
  TPartColumnDataReader sub(&Reader, &columns);
  sub.Open();
  EXPECT_EQ(sub.GetValue(0), "2");
  for (int i = 1; i < columns.Count(); ++i) EXPECT_THROW(sub.GetValue(i), Exception) << i;
  EXPECT_THROW(sub.GetValue(5), Exception);
}

TEST_F(PartReadersTest, ColumnSubsetOverRowWindowCombines) {
  MakeNumbers(20);
  UseTable("t");
  // The window starts at row 19 of 20, so only two rows remain. Column "1" is name.
  TPartRowDataReader window(&Reader, 19, 10);
  const TStringList columns{"1"};
  TPartColumnDataReader sub(&window, &columns);
  EXPECT_EQ(ReadLikeRecordLoop(sub), (std::vector<std::string>{"row 19", "row 20"}));
}
