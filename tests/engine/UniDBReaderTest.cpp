/*
 * Tests the database reader against SQLite tables and queries set up by the reader fixture. A test
 * names a table or query, opens the reader, walks rows with HasNext, the value getters and Next,
 * and closes it. The checks cover values that must survive a writer-style store unchanged, the
 * texts of NULL dates under a global switch, the text rules applied per field kind, OpenFirst's
 * row limit, forward-only GotoIndex, record counting, running a query as a script, error logging,
 * descriptions and bad file names, the fetch size, and creation through the convert factory.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ReaderFixture.h"
#include "UAppConfig.h"
#include "UDBConvertObjectFactory.h"
#include "UEngineRegistration.h"
#include "UException.h"
#include "UFieldText.h"
#include "UStrUtils.h"
#include "UUniQuery.h"

namespace {
using UniDBReaderTest = ReaderFixture;

// Counts matches that may overlap, since each search restarts one past the last match: "aa" in
// "aaa" counts 2.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Stores a value the way a writer does from its text alone, bound by its
// storage class; a number's text must read back to the number it carries.
void BindAsWriter(TUniParam& p, const TFieldValue& v) {
  // A Null value is bound as NULL and never looks at its text.
  const std::string_view text = v.Text();
  switch (v.StorageClass) {
    case TStorageClass::Null:
      p.SetNull();
      return;
    case TStorageClass::Integer: {
      int64_t i = 0;
      // The whole text must parse, and the value's own integer must equal the parsed one.
      const auto r = std::from_chars(text.data(), text.data() + text.size(), i);
      ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
      ASSERT_TRUE(v.HasNumber());
      EXPECT_EQ(i, v.Integer());
      p.SetInt64(i);
      return;
    }
    case TStorageClass::Float: {
      double d = 0;
      // The whole text must parse as a double.
      const auto r = std::from_chars(text.data(), text.data() + text.size(), d);
      ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
      ASSERT_TRUE(v.HasNumber());
      const double carried = v.Real();
      // Compares the bits, so -0.0 against 0.0 or any rounding in the text fails, which EXPECT_EQ
      // on doubles would let pass.
      EXPECT_EQ(std::memcmp(&d, &carried, sizeof d), 0) << text;
      p.SetDouble(d);
      return;
    }
    case TStorageClass::Text:
      p.SetText(text);
      return;
    case TStorageClass::Blob:
      // A blob is bound from the raw bytes of its text.
      p.SetBlob(text);
      return;
  }
}
}  // namespace

TEST_F(UniDBReaderTest, DeliversEveryValueSoThatAWriterStoresItBackUnchanged) {
  // v has no declared type, so each value keeps its own storage class;
  // the typed columns check the same values through declared kinds.
  Conn.ExecSQL(
      "create table src(id integer primary key, v, i integer, r real, t text, b blob);"
      "insert into src(v) values (null), (''), (9223372036854775807),"
      " (-9223372036854775808), (0.1), (1e308), (5e-324), (x'00ff000041'),"
      " ('emoji 😀 and zero-width ‍'), (-0.0), (123456789.123456789);"
      "update src set i = case when typeof(v) = 'integer' then v end,"
      " r = case when typeof(v) = 'real' then v end,"
      " t = case when typeof(v) = 'text' then v end,"
      " b = case when typeof(v) = 'blob' then v end;"
      "create table dst(id integer primary key, v, i integer, r real, t text, b blob)");
  UseTable("src");
  TUniQuery ins(&Conn);
  ins.SetSQL("insert into dst values (:id, :v, :i, :r, :t, :b)");
  Reader.Open();
  ASSERT_EQ(Reader.GetFieldCount(), 6);
  // Open already stands on row 1, so going to row 1 is the start; rows are then copied into dst
  // one by one.
  Reader.GotoIndex(1);
  std::vector<std::string> texts;
  std::vector<bool> nulls;
  while (Reader.HasNext()) {
    for (int c = 0; c < Reader.GetFieldCount(); ++c)
      BindAsWriter(ins.Params(c), Reader.FilteredFieldValue(c));
    texts.emplace_back(Reader.GetFieldValue(1).Text());
    nulls.push_back(Reader.GetFieldValue(1).IsNull());
    ins.ExecSQL();
    Reader.Next();
  }
  Reader.Close();

  // The SQL NULL and the empty text both read "" but only the first is flagged null;
  // 123456789.123456789 comes back rounded to 17 significant digits, -0.0 as "-0", and the blob as
  // its raw bytes.
  const std::vector<std::string> expected = {"",
                                             "",
                                             "9223372036854775807",
                                             "-9223372036854775808",
                                             "0.1",
                                             "1e+308",
                                             "5e-324",
                                             std::string("\0\xff\0\0A", 5),
                                             "emoji 😀 and zero-width ‍",
                                             "-0",
                                             "123456789.12345679"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(nulls, (std::vector<bool>{true, false, false, false, false, false, false, false, false,
                                      false, false}));

  // Same values and the same storage classes, in both directions.
  TUniQuery check(&Conn);
  const std::string cols =
      "id, v, typeof(v), i, typeof(i), r, typeof(r), t, typeof(t), b, typeof(b)";
  // Rows of src missing from dst, rows of dst missing from src, and dst's row count; 0, 0 and 11
  // mean both tables hold the same values with the same storage classes.
  check.SetSQL("select count(*) from (select " + cols + " from src except select " + cols +
               " from dst) union all select count(*) from (select " + cols +
               " from dst except select " + cols + " from src) union all select count(*) from dst");
  check.Open();
  EXPECT_EQ(check.AsInt64(0), 0);
  check.Next();
  EXPECT_EQ(check.AsInt64(0), 0);
  check.Next();
  EXPECT_EQ(check.AsInt64(0), 11);
}

// With the fixed date-time switch on, NULL date, time, datetime and timestamp columns read as zero
// texts yet stay flagged null; a text column reads "".
TEST_F(UniDBReaderTest, NullDateTimesReadAsZeroTextsFlaggedNullAndStoredDatesKeepTheirText) {
  Conn.ExecSQL(
      "create table d(a date, b time, c datetime, e timestamp, n text);"
      "insert into d values (null, null, null, null, null);"
      "insert into d values ('2024-02-29', '23:59:58.5', '2024-01-02 10:11:12.345',"
      " '2024-01-02 10:11:12.123456 +02:00', 'x')");
  UseTable("d");
  Reader.Open();
  const std::vector<std::string> zero = {"1899-12-30", "00:00:00", "1899-12-30 00:00:00",
                                         "0000-00-00 00:00:00.0", ""};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(Reader.GetValue(c), zero[size_t(c)]) << c;
    EXPECT_TRUE(Reader.GetFieldValue(c).IsNull()) << c;
  }
  Reader.Next();
  // Stored date and time texts keep their fractions and offsets exactly and stay of the Text
  // class.
  EXPECT_EQ(Reader.GetValue(1), "23:59:58.5");
  EXPECT_EQ(Reader.GetValue(2), "2024-01-02 10:11:12.345");
  EXPECT_EQ(Reader.GetValue(3), "2024-01-02 10:11:12.123456 +02:00");
  EXPECT_EQ(Reader.GetFieldValue(2).StorageClass, TStorageClass::Text);
  Reader.Close();

  // Without the switch a NULL date is an empty text, like every NULL.
  GlobalFixedDateTimeText = false;
  Reader.Open();
  EXPECT_EQ(Reader.GetValue(2), "");
  EXPECT_TRUE(Reader.GetFieldValue(2).IsNull());
}

// Each case gives a kind, a stored value and the fixed switch, then the text and storage class
// expected.
TEST(FieldTextTest, AppliesTheFixedRulesByKind) {
  struct Case {
    TFieldType Kind;
    TFieldValue Stored;
    bool Fixed;
    std::string Text;
    TStorageClass Class;
  };
  const std::string bytes("\x00\xab\x10", 3);
  // Bytes of the two byte kinds become hex text with or without the switch, while ftBlob stays a
  // blob; a null keeps the Null class even when the switch gives it a zero text, and a float date
  // stays a float.
  const Case cases[] = {
      {ftBytes, {bytes, TStorageClass::Blob}, true, "00AB10", TStorageClass::Text},
      {ftVarBytes, {bytes, TStorageClass::Blob}, false, "00AB10", TStorageClass::Text},
      {ftVarBytes, {"", TStorageClass::Blob}, true, "", TStorageClass::Text},
      {ftBytes, TFieldValue::Null(), true, "", TStorageClass::Null},
      {ftBlob, {bytes, TStorageClass::Blob}, true, bytes, TStorageClass::Blob},
      {ftTimeStampOffset, TFieldValue::Null(), true, "0000-00-00 00:00:00.0 00:00",
       TStorageClass::Null},
      {ftDateTime, TFieldValue::Null(), false, "", TStorageClass::Null},
      {ftDateTime, {"45000.25", TStorageClass::Float}, true, "45000.25", TStorageClass::Float},
      {ftString, TFieldValue::Null(), true, "", TStorageClass::Null},
      {ftString, TFieldValue::OfText(""), true, "", TStorageClass::Text},
  };
  for (const Case& c : cases) {
    std::string scratch;
    const TFieldValue v = FieldText(c.Kind, c.Stored, c.Fixed, scratch);
    EXPECT_EQ(std::string(v.Text()), c.Text) << FieldTypeName(c.Kind);
    EXPECT_EQ(v.StorageClass, c.Class) << FieldTypeName(c.Kind);
  }
}

// For a table source OpenFirst appends the limit to the SQL itself, so the count is 10 and asking
// for 12 rows gives 10, the last being "10".
TEST_F(UniDBReaderTest, OpenFirstLimitsATableSourceForGoodAndLeavesAQueryAlone) {
  MakeNumbers(25);
  UseTable("t");
  Reader.OpenFirst(10);
  EXPECT_EQ(Reader.Sql(), "select * from [t] limit 10");
  EXPECT_EQ(Reader.GetRecordCount(), 10);
  EXPECT_EQ(Reader.GetRowIndex(), 0);
  EXPECT_NE(Log.GetText().find("TUniDBReader.OpenFirst"), std::string::npos);
  EXPECT_NE(Log.GetText().find("select * from [t] limit 10"), std::string::npos);
  std::vector<std::string> sample;
  for (int i = 0; i < 12 && Reader.HasNext(); ++i, Reader.Next())
    sample.push_back(Reader.GetValue(0));
  EXPECT_EQ(sample.size(), 10u);
  EXPECT_EQ(sample.back(), "10");
  Reader.Close();

  // A query source is left as written and counts all 22 matching rows, ids 4 to 25.
  UseQuery("select id from t where id > 3");
  Reader.OpenFirst(10);
  EXPECT_EQ(Reader.Sql(), "select id from t where id > 3");
  EXPECT_EQ(Reader.GetRecordCount(), 22);
}

// Open puts the reader on row 1; GotoIndex to the same row logs one line and does not move.
TEST_F(UniDBReaderTest, GotoIndexMovesForwardOnlyAndLogsOneLine) {
  MakeNumbers(10);
  UseTable("t");
  Reader.Open();
  EXPECT_EQ(Reader.GetRowIndex(), 1);
  Reader.GotoIndex(1);
  EXPECT_EQ(Occurrences(Log.GetText(), "TUniDBReader.GotoIndex"), 1u);
  EXPECT_NE(Log.GetText().find("TUniDBReader.GotoIndex, param index: 1, self index: 1, RecNo: 1"),
            std::string::npos);
  EXPECT_EQ(Reader.GetValue(0), "1");
  Reader.GotoIndex(6);
  EXPECT_EQ(Reader.GetRowIndex(), 6);
  EXPECT_EQ(Reader.GetValue(0), "6");
  // A lower index is ignored and the reader stays on row 6.
  Reader.GotoIndex(3);
  EXPECT_EQ(Reader.GetValue(0), "6");
  // Beyond the end the reader stands past its last row.
  Reader.GotoIndex(1000000);
  EXPECT_EQ(Reader.GetRowIndex(), 1000000);
  EXPECT_FALSE(Reader.HasNext());
}

TEST_F(UniDBReaderTest, GotoFirstRowRaisesWhenThereIsNoRowToGoTo) {
  MakeNumbers(2);
  UseTable("t");
  // Never opened: the reader is on row 0 and its query is closed.
  try {
    Reader.GotoIndex(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Query is not active");
  }
  // Three Next calls step past both rows; OpenFirst(1) keeps that row index, and one Next then
  // reaches the end of the one-row sample.
  Reader.Open();
  Reader.Next();
  Reader.Next();
  Reader.Next();
  Reader.OpenFirst(1);  // a sample opens without moving the row index
  Reader.Next();
  try {
    Reader.GotoIndex(1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Query is end");
  }
}

// A table of 2500 rows is counted exactly; after Close both counts read 0.
TEST_F(UniDBReaderTest, CountsRowsExactlyAndReportsUnknownWhenTheResultCannotBeCounted) {
  MakeNumbers(2500);
  UseTable("t");
  Reader.Open();
  EXPECT_EQ(Reader.GetRecordCount(), 2500);
  Reader.Close();
  EXPECT_EQ(Reader.GetRecordCount(), 0);
  EXPECT_EQ(Reader.GetFieldCount(), 0);

  // A statement that changes data cannot be run again to count its rows,
  // nor put into a count query.
  UseQuery("insert into t(id) values (-1), (-2), (-3) returning id");
  Reader.Open();
  EXPECT_EQ(Reader.GetRecordCount(), -1);
  EXPECT_NE(Log.GetText().find("count query error: select count(1) from (insert into t(id)"),
            std::string::npos);
  EXPECT_EQ(ReadLikeRecordLoop(Reader), (std::vector<std::string>{"-1", "-2", "-3"}));
}

TEST_F(UniDBReaderTest, RunsAQueryAsAScriptAndOpensTheLastResult) {
  // Only the last statement's result is opened, and a script opens unidirectional.
  UseQuery(
      "create temp table x(a, b); insert into x values (1, 'one'), (2, 'two');"
      "select b as name, a from x order by a");
  Reader.Open();
  EXPECT_TRUE(Reader.UniDirectional());
  ASSERT_EQ(Reader.GetFieldCount(), 2);
  EXPECT_EQ(Reader.FieldNames()[0], "name");
  EXPECT_EQ(Reader.GetFieldName(1), "a");
  EXPECT_EQ(Reader.GetRecordCount(), 2);
  EXPECT_EQ(Reader.GetValue(0), "one");
  Reader.Close();

  // Field names set before opening are kept.
  Reader.FieldNames().Add("first");
  // The text after "--" is a comment, so this is one statement and opens in both directions.
  UseQuery("select 1 as a; -- DECLARE x");
  Reader.Open();
  EXPECT_FALSE(Reader.UniDirectional());
  ASSERT_EQ(Reader.GetFieldCount(), 1);
  EXPECT_EQ(Reader.FieldNames()[0], "first");
}

TEST_F(UniDBReaderTest, AFailingStatementIsLoggedInBothLogsAndRaised) {
  // The first statement runs; the second fails, is written to both logs with SQLite's own message,
  // and is raised.
  UseQuery("select 1; select * from missing_table");
  EXPECT_THROW(Reader.Open(), Exception);
  EXPECT_NE(Log.GetText().find("Script Error: select * from missing_table\r\n"), std::string::npos);
  EXPECT_NE(Log.GetText().find("no such table: missing_table"), std::string::npos);
  EXPECT_NE(CmdLog.GetText().find("[error]\tRun sql error: select * from missing_table\r\n"),
            std::string::npos);
}

// The schema name is prefixed in the description. The bad file name is lowercased with "/" turned
// into "_", e.g. "../up/Side" gives ".._up_side_bad.csv", and its folder is created.
TEST_F(UniDBReaderTest, DescribesItsSourceAndNamesItsBadFile) {
  UseTable("Orders");
  EXPECT_EQ(Reader.GetDesc(), "From Table: Orders");
  EXPECT_EQ(Reader.GetInfo(), "DataReader class TUniDBReader\r\n Desc: From Table: Orders");
  Reader.SetSchemaName("main");
  EXPECT_EQ(Reader.GetDesc(), "From Table: main.Orders");
  const std::string folder = tabulo::test::TestHome() + "/Documents/Tabulo";
  EXPECT_EQ(Reader.GetBadFileName(), folder + "/orders_bad.csv");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  Reader.SetTableName("../up/Side");
  EXPECT_EQ(Reader.GetBadFileName(), folder + "/.._up_side_bad.csv");

  // With a query and no table name the bad file is just "_bad.csv".
  UseQuery("select 1");
  Reader.SetTableName("");
  EXPECT_EQ(Reader.GetDesc(), "From Query: select 1");
  EXPECT_EQ(Reader.GetBadFileName(), folder + "/_bad.csv");
  EXPECT_FALSE(Reader.GetHasHeader());
}

TEST_F(UniDBReaderTest, KeepsTheFetchSizeAcrossOpens) {
  MakeNumbers(3);
  UseTable("t");
  // The fetch size set before Open survives it, FetchAll stays off and the record count is
  // queried.
  Reader.SetFetchRows(200);
  Reader.Open();
  EXPECT_EQ(Reader.GetFetchRows(), 200);
  EXPECT_EQ(Reader.Query()->SpecificOptions().Values("FetchAll"), "False");
  EXPECT_TRUE(Reader.QueryRecCount());
}

TEST_F(UniDBReaderTest, ConvertFactoryCreatesABoundReaderWithTheReadBuffer) {
  RegisterEngineClasses();
  MakeNumbers(3);
  TDBConvertObjectFactory factory(&Conn);
  const TAppConfig saved = TAppConfig::Current();
  // The read buffer sets the reader's fetch rows: 200 gives 200, while 0 and 70000 both give 50.
  for (const auto& [readBuffer, fetchRows] : {std::pair{200, 200}, {0, 50}, {70000, 50}}) {
    TAppConfig config;
    config.ReadBuffer = readBuffer;
    TAppConfig::SetCurrent(config);
    auto reader = factory.CreateReaderAs<TUniDBReader>();
    EXPECT_EQ(reader->ClassName(), "TUniDBReader");
    EXPECT_EQ(reader->GetFetchRows(), fetchRows) << readBuffer;
    ASSERT_NE(reader->DBHelper(), nullptr);
    EXPECT_EQ(reader->DBHelper()->ClassName(), "TSqliteDBHelper");
    reader->SetSourceType("Table");
    reader->SetTableName("t");
    reader->SetSql("select * from [t]");
    reader->OpenFirst(2);
    EXPECT_EQ(reader->Sql(), "select * from [t] limit 2");
    EXPECT_EQ(reader->GetRecordCount(), 2);
  }
  // Puts back the configuration that was current before the loop, so later tests see their own.
  TAppConfig::SetCurrent(saved);
}
