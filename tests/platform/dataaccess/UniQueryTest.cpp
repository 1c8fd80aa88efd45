/*
 * Tests TUniQuery on the fixture's SQLite connection: named parameter binding, exact round trips
 * of integers, reals, blobs and empty values, field names and kinds, row counting, affected-row
 * counts, reuse of prepared and kept statements, and the errors for bad SQL or an interrupt. Each
 * test makes its own tables with Conn.ExecSQL, fills them through parameterised inserts, then
 * reads them back with a second query. Rows are fetched one at a time as Next is called, which
 * several tests rely on to see errors or interrupts at a given row.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "DataAccessFixture.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {
using UniQueryTest = DataAccessFixture;
}  // namespace

TEST_F(UniQueryTest, BindsNamedParametersIncludingNullAndEmptyText) {
  Conn.ExecSQL("create table t(id integer, name text)");
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into t values (:id, :name)");
  ins.Prepare();
  ASSERT_EQ(ins.ParamCount(), 2);
  // Parameter names match regardless of case: ID finds :id.
  ins.ParamByName("ID").SetInt64(1);
  ins.ParamByName("name").SetText("");
  ins.ExecSQL();
  ins.ParamByName("id").SetInt64(2);
  ins.ParamByName("name").SetNull();
  ins.ExecSQL();
  // Only the last execution is counted, so this is 1 and not 2.
  EXPECT_EQ(ins.RowsAffected(), 1);
  EXPECT_THROW(ins.ParamByName("missing"), Exception);

  TUniQuery q(&Conn);
  q.SetSQL("select name, typeof(name) from t order by id");
  q.Open();
  EXPECT_FALSE(q.IsNull(0));
  EXPECT_EQ(q.StorageClass(0), TStorageClass::Text);
  EXPECT_EQ(q.Text(0), "");
  q.Next();
  EXPECT_TRUE(q.IsNull(0));
  EXPECT_EQ(q.StorageClass(0), TStorageClass::Null);
  // typeof gives the text null for the null row.
  EXPECT_EQ(q.Text(1), "null");
  q.Next();
  EXPECT_TRUE(q.Eof());
}

TEST_F(UniQueryTest, SameParameterNameTwiceIsOneParameter) {
  TUniQuery q(&Conn);
  q.SetSQL("select :v + 1, :v * 2, :W");
  // :v used twice is one parameter, so the count is 2; W is later found as w.
  ASSERT_EQ(q.ParamCount(), 2);
  q.ParamByName("v").SetInt64(20);
  q.ParamByName("w").SetText("x");
  q.Open();
  // 20 + 1 gives 21 and 20 * 2 gives 40, both from the single bound value.
  EXPECT_EQ(q.Text(0), "21");
  EXPECT_EQ(q.Text(1), "40");
  EXPECT_EQ(q.Text(2), "x");
}

TEST_F(UniQueryTest, IntegersRoundTripExactlyOverFullRange) {
  Conn.ExecSQL("create table t(v integer)");
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into t values (:v)");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so any trip through floating point
  // would show here.
  const int64_t values[] = {INT64_MIN, INT64_MIN + 1, -1, 0, 1, 9007199254740993LL, INT64_MAX};
  for (int64_t v : values) {
    ins.ParamByName("v").SetInt64(v);
    ins.ExecSQL();
  }
  // Set as text: the column's integer affinity stores it as an integer.
  ins.ParamByName("v").SetText("9223372036854775807");
  ins.ExecSQL();
  TUniQuery q(&Conn);
  q.SetSQL("select v from t order by rowid");
  q.Open();
  for (int64_t v : values) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.StorageClass(0), TStorageClass::Integer);
    EXPECT_EQ(q.Text(0), std::to_string(v));
    EXPECT_EQ(q.AsInt64(0), v);
    q.Next();
  }
  // After the loop the cursor rests on the eighth row, the value bound as text.
  EXPECT_EQ(q.StorageClass(0), TStorageClass::Integer);
  EXPECT_EQ(q.Text(0), "9223372036854775807");
}

TEST_F(UniQueryTest, RealsRenderInShortestTextThatReadsBackExactly) {
  Conn.ExecSQL("create table t(v real)");
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into t values (:v)");
  // The extremes DBL_MAX, DBL_MIN and the smallest subnormal must also read back bit for bit
  // through strtod.
  const double values[] = {0.1,     1.0 / 3,  -2.5,          1e300, DBL_MAX,
                           DBL_MIN, 4.9e-324, 123456789.125, 100.0};
  for (double v : values) {
    ins.ParamByName("v").SetDouble(v);
    ins.ExecSQL();
  }
  TUniQuery q(&Conn);
  q.SetSQL("select v from t order by rowid");
  q.Open();
  for (double v : values) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.StorageClass(0), TStorageClass::Float);
    const std::string text(q.Text(0));
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    q.Next();
  }
  q.Open();
  // Reopening returns to the first row; 0.1 must print as 0.1 and not as a longer exact-digits
  // form.
  EXPECT_EQ(q.Text(0), "0.1");
}

TEST_F(UniQueryTest, BlobsKeepZeroBytesAndEmptyBlobIsNotNull) {
  Conn.ExecSQL("create table t(b blob)");
  // The bytes start and end with zero, so any length taken as a C string would cut them short.
  const std::string bytes("\x00\xAB\x10\x00", 4);
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into t values (:b)");
  ins.ParamByName("b").SetBlob(bytes);
  ins.ExecSQL();
  // An empty blob is stored as a zero-length blob and is not null.
  ins.ParamByName("b").SetBlob("");
  ins.ExecSQL();
  TUniQuery q(&Conn);
  q.SetSQL("select b, length(b) from t order by rowid");
  q.Open();
  EXPECT_EQ(q.StorageClass(0), TStorageClass::Blob);
  EXPECT_EQ(q.Text(0), bytes);
  EXPECT_EQ(q.Text(1), "4");
  EXPECT_EQ(q.FieldKind(0), ftBlob);
  q.Next();
  EXPECT_FALSE(q.IsNull(0));
  EXPECT_EQ(q.StorageClass(0), TStorageClass::Blob);
  EXPECT_EQ(q.Text(0), "");
}

TEST_F(UniQueryTest, FetchesRowsOnDemandAndRaisesAtTheFailingRow) {
  Conn.ExecSQL("create table t(x integer)");
  Conn.ExecSQL("insert into t values (1), (2), (3), (4)");
  TUniQuery q(&Conn);
  // Row 3 fails only when it is computed: opening must not read ahead.
  q.SetSQL("select case when x = 3 then abs(-9223372036854775807 - 1) else x end from t");
  q.Open();
  EXPECT_EQ(q.Text(0), "1");
  // Record numbers count from 1.
  EXPECT_EQ(q.RecNo(), 1);
  q.Next();
  EXPECT_EQ(q.Text(0), "2");
  try {
    q.Next();
    FAIL() << "row 3 should fail";
  } catch (const Exception& e) {
    // abs of the smallest 64-bit integer overflows, so the failure comes on the third row.
    EXPECT_NE(e.Message().find("integer overflow"), std::string::npos) << e.Message();
  }
}

TEST_F(UniQueryTest, TextViewsOfOneRowStayValidTogether) {
  TUniQuery q(&Conn);
  q.SetSQL("select 11, 2.5, 'abc', 12");
  q.Open();
  // All four views are taken before any is checked, so reading a later column must not invalidate
  // the text of an earlier one.
  const std::string_view a = q.Text(0), b = q.Text(1), c = q.Text(2), d = q.Text(3);
  EXPECT_EQ(a, "11");
  EXPECT_EQ(b, "2.5");
  EXPECT_EQ(c, "abc");
  EXPECT_EQ(d, "12");
}

TEST_F(UniQueryTest, FieldsByNameAndKindsFromDeclaredTypesAndValues) {
  Conn.ExecSQL(
      "create table t(id integer, name varchar(20), born date, note text, amount decimal(10,2), "
      "x)");
  Conn.ExecSQL("insert into t values (1, 'a', '2000-01-02', 'n', 1.5, 7)");
  TUniQuery q(&Conn);
  q.SetSQL("select id, name, born, note, amount, x, 2.5 as e, 'q' as s, null as z from t");
  q.Open();
  EXPECT_EQ(q.FieldByName("NAME"), 1);
  EXPECT_EQ(q.FieldIndex("nope"), -1);
  EXPECT_THROW(q.FieldByName("nope"), Exception);
  // Declared types choose the kind where present; the undeclared x takes ftLargeint from its
  // integer value, and the expression columns follow their values, with null giving ftString.
  const TFieldType expected[] = {ftInteger,  ftString, ftDate,   ftMemo,  ftFloat,
                                 ftLargeint, ftFloat,  ftString, ftString};
  ASSERT_EQ(q.FieldCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(q.FieldKind(i), expected[i]) << q.FieldName(i);
  EXPECT_EQ(q.FieldDeclaredType(1), "varchar(20)");
}

TEST_F(UniQueryTest, UndeclaredColumnNullInFirstRowTakesKindOfFirstValue) {
  Conn.ExecSQL("create table t(id integer, x)");
  // x is null in the first two rows, and its first non-null value is a blob.
  Conn.ExecSQL("insert into t values (1, null), (2, null), (3, x'01'), (4, 'text')");
  TUniQuery q(&Conn);
  q.SetSQL("select x from t order by id");
  q.Open();
  q.Next();  // the kind does not depend on the current row
  EXPECT_EQ(q.FieldKind(0), ftBlob);
  EXPECT_EQ(q.RecNo(), 2);
}

TEST_F(UniQueryTest, UseUnicodeGivesWideTextKinds) {
  // The option is set on the connection before the query runs.
  Conn.SpecificOptions().SetValue("UseUnicode", "True");
  Conn.ExecSQL("create table t(a varchar(5), b text)");
  TUniQuery q(&Conn);
  q.SetSQL("select a, b, 'x' from t");
  q.Open();
  EXPECT_EQ(q.FieldKind(0), ftWideString);
  EXPECT_EQ(q.FieldKind(1), ftWideMemo);
  EXPECT_EQ(q.FieldKind(2), ftWideString);
}

TEST_F(UniQueryTest, RecordCountIsExactForSelectsWithParametersAndPragmas) {
  Conn.ExecSQL("create table t(x integer)");
  Conn.ExecSQL(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2500) "
      "insert into t select i from n");
  TUniQuery q(&Conn);
  // The trailing comment and semicolon are part of the text being counted; with 2000 as the bound,
  // 500 of the 2500 rows remain.
  q.SetSQL("select x from t where x > :lo order by x -- trailing comment\n;");
  q.ParamByName("lo").SetInt64(2000);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 500);
  EXPECT_EQ(q.Text(0), "2001");  // counting does not move the query
  q.ParamByName("lo").SetInt64(2499);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);

  q.SetSQL("pragma table_info(t)");
  q.Open();
  // table_info of t lists its one column.
  EXPECT_EQ(q.RecordCount(), 1);
  q.SetSQL("select x from t where 1 = 0");
  q.Open();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 0);
  // An empty result still reports its field names.
  EXPECT_EQ(q.FieldName(0), "x");
  q.Close();
  EXPECT_THROW(q.RecordCount(), Exception);
}

TEST_F(UniQueryTest, RecordCountRefusesStatementsThatChangeData) {
  Conn.ExecSQL("create table t(x integer)");
  TUniQuery q(&Conn);
  // With returning, the insert yields rows; counting them would run it again, so the count is
  // refused.
  q.SetSQL("insert into t values (1) returning x");
  q.Open();
  EXPECT_THROW(q.RecordCount(), Exception);
  q.Close();
  TUniQuery check(&Conn);
  check.SetSQL("select count(*) from t");
  check.Open();
  EXPECT_EQ(check.Text(0), "1");  // the insert ran once
}

TEST_F(UniQueryTest, RowsAffectedCountsOnlyTheLastStatement) {
  Conn.ExecSQL("create table t(x integer)");
  Conn.ExecSQL("insert into t values (1), (2), (3)");
  TUniQuery q(&Conn);
  q.SetSQL("update t set x = x + 1 where x >= :min");
  q.ParamByName("min").SetInt64(2);
  q.ExecSQL();
  // Rows 2 and 3 meet x >= 2.
  EXPECT_EQ(q.RowsAffected(), 2);
  q.ParamByName("min").SetInt64(100);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 0);
  q.SetSQL("create table u(a)");
  q.ExecSQL();
  // A statement that changes no rows reports 0.
  EXPECT_EQ(q.RowsAffected(), 0);
  // Opening a statement without rows executes it.
  q.SetSQL("delete from t");
  q.Open();
  // The delete ran, but it leaves no open result set.
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.RowsAffected(), 3);
}

TEST_F(UniQueryTest, ReExecutesPreparedStatementWithoutPreparingAgain) {
  Conn.ExecSQL("create table t(a integer, b text)");
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into t values (:a, :b)");
  ins.Prepare();
  // The pointers are kept across all 1000 executions; the transaction wraps the loop.
  TUniParam* a = &ins.ParamByName("a");
  TUniParam* b = &ins.ParamByName("b");
  Conn.StartTransaction();
  for (int i = 0; i < 1000; ++i) {
    a->SetInt64(i);
    b->SetText("row " + std::to_string(i));
    ins.ExecSQL();
  }
  Conn.Commit();
  EXPECT_TRUE(ins.Prepared());
  EXPECT_EQ(&ins.ParamByName("a"), a);  // parameters stay the same objects
  TUniQuery q(&Conn);
  q.SetSQL("select count(*), max(b) from t");
  q.Open();
  EXPECT_EQ(q.Text(0), "1000");
  EXPECT_EQ(q.Text(1), "row 999");
}

TEST_F(UniQueryTest, RefusesSeveralStatementsAndReportsSqliteErrors) {
  TUniQuery q(&Conn);
  q.SetSQL("select 1; select 2");
  // Two statements in one text are refused.
  EXPECT_THROW(q.Open(), Exception);
  q.SetSQL("select * from nowhere");
  try {
    q.Open();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("no such table: nowhere"), std::string::npos) << e.Message();
  }
  // A comment after the semicolon does not count as a second statement.
  q.SetSQL("select 1 /* trailing comment */ ;  -- and another\n");
  q.Open();
  EXPECT_EQ(q.Text(0), "1");
}

TEST_F(UniQueryTest, InterruptStopsRunningStatement) {
  TUniQuery q(&Conn);
  // The recursion has no end, so only the interrupt stops it; the loop bound of 10 makes a missing
  // interrupt fail instead of running forever.
  q.SetSQL("with recursive n(i) as (select 1 union all select i + 1 from n) select i from n");
  q.Open();
  Conn.Interrupt();
  try {
    for (int i = 0; i < 10 && !q.Eof(); ++i) q.Next();
    FAIL() << "the interrupt should stop the statement";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("interrupt"), std::string::npos) << e.Message();
  }
}

// A kept statement serves the next query of its text as a fresh one would:
// its parameters unbound, the table as it is now (another connection may
// have changed it), two queries of one text at once, and a reconnected
// connection.
TEST_F(UniQueryTest, AKeptStatementAnswersAsAFreshOne) {
  Conn.ExecSQL("create table a (x, y); create table b (z)");
  const std::string text = "select group_concat(name) from pragma_table_info(:t)";
  auto columns = [&](const std::string& table) {
    TUniQuery q(&Conn);
    q.SetKeepStatement(true);
    q.SetSQL(text);
    if (!table.empty()) q.ParamByName("t").SetText(table);
    q.Open();
    return q.IsNull(0) ? std::string("<null>") : q.AsString(0);
  };
  EXPECT_EQ(columns("a"), "x,y");
  EXPECT_EQ(columns("b"), "z");
  EXPECT_EQ(columns(""), "<null>");
  {
    TUniConnection other;
    other.SetDatabase(Conn.Database());
    other.Connect();
    other.ExecSQL("alter table a add column w");
  }
  // The column added by the other connection must show up through the kept statement.
  EXPECT_EQ(columns("a"), "x,y,w");
  {
    TUniQuery first(&Conn);
    first.SetKeepStatement(true);
    first.SetSQL(text);
    first.ParamByName("t").SetText("a");
    first.Open();
    // While first holds a statement of this text open, a second query of the same text still runs
    // on its own.
    EXPECT_EQ(columns("b"), "z");
    EXPECT_EQ(first.AsString(0), "x,y,w");
  }
  Conn.Disconnect();
  Conn.Connect();
  // After reconnecting, the text is prepared on the new connection and still answers.
  EXPECT_EQ(columns("b"), "z");
}
