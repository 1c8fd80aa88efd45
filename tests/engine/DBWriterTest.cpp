#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CopyFixture.h"
#include "UDBConvertObjectFactory.h"
#include "UEngineRegistration.h"
#include "USqlCreator.h"
#include "UTableStruct.h"

namespace {

struct StatementCase {
  const char* LoadType;
  const char* Key;
  const char* Sql;
};

class SqlCreatorStatementTest : public ::testing::TestWithParam<StatementCase> {};

TEST_P(SqlCreatorStatementTest, BuildsTheLoadTypesStatement) {
  RegisterDbClasses();
  TTableStruct s;
  s.SetDBType("Sqlite");
  s.SetTableName("people");
  s.SetFieldNames({"id", "name"});
  s.SetLoadType(GetParam().LoadType);
  s.SetUpdateKey(GetParam().Key);
  TSqlCreator c;
  c.SetTableStruct(&s);
  EXPECT_EQ(c.GetSql(), GetParam().Sql);
}

INSTANTIATE_TEST_SUITE_P(
    LoadTypes, SqlCreatorStatementTest,
    ::testing::Values(
        StatementCase{"Append", "",
                      "insert into [people] ([id],[name]) \r\n  values (:p_id_0,:p_name_0) "},
        StatementCase{"Replace", "",
                      "insert into [people] ([id],[name]) \r\n  values (:p_id_0,:p_name_0) "},
        StatementCase{"Update", "ID",
                      "update [people] set [name]=:p_name_0\r\nwhere [id]=:p_id_0 "},
        StatementCase{"update", "name",
                      "update [people] set [id]=:p_id_0\r\nwhere [name]=:p_name_0 "},
        StatementCase{
            "Upsert", "id",
            "INSERT INTO [people] ([id],[name])\r\nVALUES (:p_id_0,:p_name_0)\r\n"
            "ON CONFLICT ([id]) DO UPDATE SET [name]=excluded.[name]"}));

TEST(SqlCreatorTest, RefusesAnUpdateWhoseKeyMatchesNoField) {
  RegisterDbClasses();
  for (const char* key : {"", "nope"}) {
    TTableStruct s;
    s.SetTableName("people");
    s.SetFieldNames({"id", "name"});
    s.SetLoadType("Update");
    s.SetUpdateKey(key);
    TSqlCreator c;
    c.SetTableStruct(&s);
    SCOPED_TRACE(key);
    tabulo::test::ExpectFailure([&] { c.GetSql(); }, "an update without a key is refused");
  }
}

TEST(SqlCreatorTest, MakesParameterNamesUniqueAndUsableAndTheDeleteStatement) {
  RegisterDbClasses();
  TTableStruct s;
  s.SetTableName("order lines");
  s.SetFieldNames({"Order ID", "Order-ID", "a,b", "Order ID2"});
  TSqlCreator c;
  c.SetTableStruct(&s);
  const std::string sql = c.GetSql();
  EXPECT_EQ(c.GetParamName(0), "p_Order_ID_0");
  EXPECT_EQ(c.GetParamName(1), "p_Order_ID_0_1");
  EXPECT_EQ(c.GetParamName(2), "p_a_b_0");
  EXPECT_EQ(c.GetDeleteSql(), "delete from [order lines]");
  EXPECT_NE(sql.find("([Order ID],[Order-ID],[a,b],[Order ID2])"), std::string::npos) << sql;
}

// One value through the writer into a one-column table of the given type;
// the stored value as quote() and typeof() show it.
class WriterValueTest : public CopyFixture {
 protected:
  std::string Store(const std::string& type, const TFieldValue& value, bool flagged,
                    const std::string& nullText = "") {
    Dst.ExecSQL("drop table if exists t; create table t(v " + type + ")");
    UseDestTable("t");
    if (!nullText.empty()) Dest.NullValues().SetValue("v", nullText);
    Writer.BeforeWork();
    Writer.BeginRecord();
    if (flagged)
      Writer.SetValue(0, value);
    else
      Writer.SetValue(0, value.Text());
    Writer.Write();
    Writer.AfterWork();
    return Scalar(Dst, "select typeof(v) || ':' || quote(v) from t");
  }
};

struct ValueCase {
  const char* Type;
  const char* Text;
  TStorageClass Class;
  bool Flagged;  // the value comes with its NULL flag (from a reader)
  const char* Stored;
};

TEST_F(WriterValueTest, AppliesTheValueRules) {
  using C = TStorageClass;
  const std::vector<ValueCase> cases = {
      // Implicit NULL texts stand for NULL only for bare texts.
      {"text", "null", C::Text, false, "null:NULL"},
      {"text", "(null)", C::Text, false, "null:NULL"},
      {"text", "NULL", C::Text, false, "text:'NULL'"},
      {"text", "null", C::Text, true, "text:'null'"},
      {"text", "", C::Null, true, "null:NULL"},
      {"integer", "", C::Null, true, "null:NULL"},
      {"datetime", "1899-12-30 00:00:00", C::Null, true, "null:NULL"},
      {"datetime", "1899-12-30 00:00:00", C::Text, false, "null:NULL"},
      {"date", "1900-01-01", C::Text, false, "null:NULL"},
      {"date", "1900-01-01", C::Text, true, "text:'1900-01-01'"},
      {"datetime", "1899-12-31 00:00:00", C::Text, false, "text:'1899-12-31 00:00:00'"},
      // Numbers: brackets, blanks, NULL texts, exact 64-bit integers.
      {"integer", "(42)", C::Text, false, "integer:42"},
      {"integer", " 7 ", C::Text, false, "integer:7"},
      {"integer", "-", C::Text, false, "null:NULL"},
      {"integer", "N/A", C::Text, false, "null:NULL"},
      {"integer", "9223372036854775807", C::Text, false, "integer:9223372036854775807"},
      {"integer", "-9223372036854775808", C::Integer, true, "integer:-9223372036854775808"},
      {"bigint", "9007199254740993", C::Text, false, "integer:9007199254740993"},
      {"bigint", "9007199254740993", C::Integer, true, "integer:9007199254740993"},
      {"real", "0.1", C::Float, true, "real:0.1"},
      {"real", "1,234.5", C::Text, false, "real:1234.5"},
      {"real", "(2.25)", C::Text, false, "real:2.25"},
      // Booleans.
      {"boolean", "True", C::Text, false, "integer:1"},
      {"boolean", "fALSE", C::Text, false, "integer:0"},
      {"boolean", "2.5", C::Text, false, "integer:1"},
      {"boolean", "0", C::Text, false, "integer:0"},
      {"boolean", "yes", C::Text, false, "integer:0"},
      {"boolean", "N/A", C::Text, false, "null:NULL"},
      {"boolean", "", C::Text, false, "null:NULL"},
      // A column without a declared type keeps the source's storage class.
      {"", "42", C::Integer, true, "integer:42"},
      {"", "1.5", C::Float, true, "real:1.5"},
      {"", "42", C::Text, true, "text:'42'"},
      {"", std::string_view("\0\xff", 2).data(), C::Blob, true, "blob:X'00FF'"},
      // Text stays text, whatever it looks like.
      {"text", "żółw 🐢", C::Text, true, "text:'żółw 🐢'"},
  };
  for (const ValueCase& c : cases) {
    std::string_view text = c.Text;
    if (c.Class == C::Blob) text = std::string_view("\0\xff", 2);
    EXPECT_EQ(Store(c.Type, TFieldValue{text, c.Class}, c.Flagged), c.Stored)
        << "type " << c.Type << ", text '" << c.Text << "', flagged " << c.Flagged;
  }
}

TEST_F(WriterValueTest, ConfiguredNullTextAppliesToEveryValue) {
  EXPECT_EQ(Store("text", TFieldValue::OfText("n.a."), true, "N.A."), "null:NULL");
  EXPECT_EQ(Store("text", TFieldValue::OfText("NULL"), false, "null"), "null:NULL");
  EXPECT_EQ(Store("integer", TFieldValue::OfText("x"), true, "X"), "null:NULL");
}

struct NumberCase {
  const char* Type;
  TFieldValue Value;
  const char* NullText;
  // typeof, then a real with 17 significant digits (SQLite prints -0.0 as
  // 0.0), else quote().
  const char* Stored;
};

// Numbers as a reader hands them over (carrying the number, no text yet):
// bound exactly where no rule needs their text, and through their shortest
// text where one does; the result is what their text would give.
TEST_F(WriterValueTest, StoresReaderNumbersExactlyAndAppliesTheTextRules) {
  const auto I = TFieldValue::OfInteger;
  const auto R = TFieldValue::OfReal;
  const std::vector<NumberCase> cases = {
      {"integer", I(INT64_MAX), "", "integer:9223372036854775807"},
      {"integer", I(INT64_MIN), "", "integer:-9223372036854775808"},
      {"bigint", I(9007199254740993), "", "integer:9007199254740993"},
      {"real", R(-0.0), "", "real:0.0"},
      {"real", R(1e308), "", "real:9.9999999999999996e+307"},
      {"real", R(0.1 + 0.2), "", "real:0.30000000000000004"},
      // SQLite stores a NaN as NULL.
      {"real", R(std::nan("")), "", "null:NULL"},
      // A real keeps its value in an integer column unless it is whole.
      {"integer", R(2.5), "", "real:2.5"},
      {"integer", R(3.0), "", "integer:3"},
      // Text columns take the exact text, never SQLite's 15-digit one.
      {"text", I(INT64_MIN), "", "text:'-9223372036854775808'"},
      {"text", R(0.1 + 0.2), "", "text:'0.30000000000000004'"},
      {"", I(42), "", "integer:42"},
      {"", R(-0.0), "", "real:0.0"},
      {"boolean", I(-3), "", "integer:1"},
      {"boolean", I(0), "", "integer:0"},
      {"boolean", R(-0.0), "", "integer:0"},
      {"boolean", R(0.5), "", "integer:1"},
      // The null text is compared with the number's text.
      {"integer", I(-1), "-1", "null:NULL"},
      {"real", R(0.5), "0.5", "null:NULL"},
      {"", R(1e21), "1E+21", "null:NULL"},
      {"integer", I(42), "43", "integer:42"},
  };
  for (const NumberCase& c : cases) {
    Dst.ExecSQL(std::string("drop table if exists t; create table t(v ") + c.Type + ")");
    UseDestTable("t");
    if (*c.NullText) Dest.NullValues().SetValue("v", c.NullText);
    Writer.BeforeWork();
    Writer.SetValue(0, c.Value);
    Writer.Write();
    Writer.AfterWork();
    EXPECT_EQ(Scalar(Dst,
                     "select typeof(v) || ':' || case typeof(v) when 'real' then "
                     "printf('%!.17g', v) else quote(v) end from t"),
              c.Stored)
        << "type '" << c.Type << "', value " << c.Value.Text() << ", null text " << c.NullText;
  }
}

// A number text that a source stored as text is parsed by the column's rules.
TEST_F(WriterValueTest, ParsesANumberTextIntoARealColumn) {
  EXPECT_EQ(Store("real", TFieldValue::OfText("1e3"), true), "real:1000.0");
  EXPECT_EQ(Store("real", TFieldValue::OfText(" 12.50 "), true), "real:12.5");
}

TEST_F(WriterValueTest, ConvertsDatesByTheFieldsFormat) {
  Dst.ExecSQL("create table t(v date)");
  UseDestTable("t");
  Dest.DateFormats().SetValue("v", "dd/mm/yyyy");
  Writer.BeforeWork();
  Writer.SetValue(0, TFieldValue::OfText("13/02/2023"));
  Writer.Write();
  Writer.AfterWork();
  EXPECT_EQ(Scalar(Dst, "select v from t"), "2023-02-13");
}

TEST_F(WriterValueTest, RejectsATextThatIsNoNumberWithTheFieldsName) {
  Dst.ExecSQL("create table t(id integer, amount real)");
  UseDestTable("t");
  Writer.BeforeWork();
  for (const char* bad : {"abc", "1;drop table t"}) {
    try {
      Writer.SetValue(1, TFieldValue::OfText(bad));
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Set value to field amount\r\n", 0), 0u) << e.what();
    }
  }
  Writer.AfterWork();
}

TEST_F(WriterValueTest, DetectsEachColumnsNumberFormatFromItsFirstText) {
  Dst.ExecSQL("create table t(v real)");
  UseDestTable("t");
  Writer.BeforeWork();
  for (const char* text : {"1,5", "2.5"}) {
    Writer.SetValue(0, TFieldValue::OfText(text));
    Writer.Write();
  }
  Writer.AfterWork();
  // The notation is detected once, from the first text; a later text that is
  // not in it is read as a plain number.
  EXPECT_EQ(Scalar(Dst, "select group_concat(v, '|') from t"), "1.5|2.5");
  EXPECT_NE(Log.GetText().find("In TSqlCreator.ParseNumber, v => nfNethedland"), std::string::npos);
}

TEST_F(WriterValueTest, ReplaceEmptiesTheTableAndUpdateChangesOnlyTheKeyedRow) {
  Dst.ExecSQL("create table t(id integer, name text); insert into t values (1,'a'),(2,'b')");
  UseDestTable("t", "Update", "ID");
  Writer.BeforeWork();
  Writer.SetValue(0, TFieldValue{"2", TStorageClass::Integer});
  Writer.SetValue(1, TFieldValue::OfText("B"));
  Writer.Write();
  Writer.AfterWork();
  EXPECT_EQ(Scalar(Dst, "select group_concat(id || name, ',') from t"), "1a,2B");

  UseDestTable("t", "Replace");
  Writer.BeforeWork();
  Writer.SetValue(0, TFieldValue{"3", TStorageClass::Integer});
  Writer.SetValue(1, TFieldValue::OfText("c"));
  Writer.Write();
  Writer.AfterWork();
  EXPECT_EQ(Scalar(Dst, "select group_concat(id || name, ',') from t"), "3c");
}

// An upsert updates the row that holds the key in place: columns it does
// not name keep their values, the rowid stays, and rows that refer to the
// row stay even with foreign keys enforced and ON DELETE CASCADE; a new key
// is added. With a unique index on the key (ON CONFLICT) and without one
// (update, then insert when no row changed).
TEST_F(WriterValueTest, UpsertUpdatesInPlaceAndKeepsWhatItDoesNotName) {
  for (const char* index : {"create unique index t_code on t(code)", ""}) {
    SCOPED_TRACE(index);
    Dst.ExecSQL(
        "pragma foreign_keys = on; drop table if exists c; drop table if exists t;"
        "create table t(id integer primary key, code text, name text, note text default 'none');"
        "create table c(pid integer references t(id) on delete cascade)");
    if (*index) Dst.ExecSQL(index);
    Dst.ExecSQL("insert into t values (5, 'a', 'old', 'mine'); insert into c values (5)");
    UseDestTable("t", "Upsert", "code");
    Dest.SetFieldNames(TStringList{"code", "name"});
    Writer.BeforeWork();
    for (const char* row : {"a=new", "b=added", "a=newer"}) {
      const std::string text = row;
      Writer.BeginRecord();
      Writer.SetValue(0, TFieldValue::OfText(text.substr(0, 1)));
      Writer.SetValue(1, TFieldValue::OfText(text.substr(2)));
      Writer.Write();
    }
    Writer.AfterWork();
    EXPECT_EQ(Scalar(Dst, "select group_concat(id || code || name || note, ',') from t"),
              "5anewermine,6baddednone");
    EXPECT_EQ(Scalar(Dst, "select count(*) from c where pid = 5"), "1");
  }
  Dst.ExecSQL("pragma foreign_keys = off");
}

TEST_F(WriterValueTest, RefusesBeforeAnyRowWithoutFieldsOrWithAnUnknownUpdateKey) {
  Dst.ExecSQL("create table t(id integer, name text); insert into t values (1,'a')");
  Dest.Clear();
  EXPECT_THROW(
      {
        try {
          Writer.BeforeWork();
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "FieldNames is not init.");
          throw;
        }
      },
      Exception);
  UseDestTable("t", "Update", "code");
  EXPECT_THROW(Writer.BeforeWork(), Exception);
  EXPECT_EQ(Scalar(Dst, "select count(*) from t where name = 'a'"), "1");
}

TEST_F(WriterValueTest, CommitsAfterEvery1000RowsAndAtTheEnd) {
  Dst.ExecSQL("create table t(id integer)");
  UseDestTable("t");
  TUniConnection other;
  OpenDb(other, "target.db");
  auto committed = [&] { return Scalar(other, "select count(*) from t"); };
  Writer.BeforeWork();
  EXPECT_EQ(Writer.CommitCount(), 1000);
  std::vector<std::string> seen;
  for (int i = 1; i <= 2500; ++i) {
    const std::string text = std::to_string(i);
    Writer.SetValue(0, TFieldValue{text, TStorageClass::Integer});
    Writer.Write();
    if (i == 999 || i == 1000 || i == 1999 || i == 2000 || i == 2500) seen.push_back(committed());
  }
  Writer.AfterWork();
  seen.push_back(committed());
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1000", "1000", "2000", "2000", "2500"}));
}

// The value table: a reader's value that a field passes as it is is stored
// exactly as SQLite stores that value itself in a column of the field's
// type, and the table passes every class for a column without a type.
TEST_F(WriterValueTest, ValuesTheTablePassesAreStoredAsSqliteStoresThem) {
  const std::string blob("\0\xff", 2);
  const struct {
    TFieldValue Value;
    const char* Literal;
  } values[] = {
      {TFieldValue::OfInteger(42), "42"},
      {TFieldValue::OfReal(1.5), "1.5"},
      {TFieldValue{"12", TStorageClass::Integer}, "12"},
      {TFieldValue::OfText("abc"), "'abc'"},
      {TFieldValue::OfText("12"), "'12'"},
      {TFieldValue{blob, TStorageClass::Blob}, "x'00ff'"},
  };
  int passed = 0;
  for (const char* type : {"", "text", "varchar(9)", "integer", "bigint", "real", "numeric",
                           "boolean", "date", "blob"}) {
    for (const auto& v : values) {
      Dst.ExecSQL(std::string("drop table if exists t; drop table if exists u; create table t(v ") +
                  type + "); create table u(v " + type + "); insert into u values (" + v.Literal +
                  ")");
      UseDestTable("t");
      Writer.BeforeWork();
      const bool keeps = Writer.KeepsValue(0, v.Value.StorageClass);
      if (keeps) {
        Writer.SetValue(0, v.Value);
        Writer.Write();
      }
      Writer.AfterWork();
      if (*type == 0) {
        EXPECT_TRUE(keeps) << v.Literal;
      }
      if (!keeps) continue;
      ++passed;
      EXPECT_EQ(Scalar(Dst, "select typeof(v) || ':' || quote(v) from t"),
                Scalar(Dst, "select typeof(v) || ':' || quote(v) from u"))
          << "type '" << type << "', value " << v.Literal;
    }
  }
  EXPECT_GT(passed, 20);
}

// Rows that a statement of the writer's connection inserted count as rows
// of the run, as many as the statement reports: here enough to carry the
// run's count past 2,147,483,647 without writing that many rows. (A view
// takes the rows: a table's change count would tell that the statement
// stored one row.)
TEST_F(WriterValueTest, CountsAndCommitsRunsOfMoreThanTwoBillionRows) {
  Dst.ExecSQL(
      "create table rows(id integer); create view t as select id from rows;"
      "create trigger t_insert instead of insert on t begin insert into rows values (new.id); "
      "end");
  UseDestTable("t");
  TUniConnection other;
  OpenDb(other, "target.db");
  auto committed = [&] { return Scalar(other, "select count(*) from t"); };
  Writer.BeforeWork();
  TUniQuery many(&Dst);
  many.SetSQL("insert into t values (0)");
  EXPECT_EQ(Writer.WriteRows(many, [] { return TRowCount(2147483000); }), 2147483000);
  EXPECT_EQ(committed(), "1");  // a multiple of the interval: committed
  EXPECT_EQ(Writer.RowsToNextCommit(), 1000);
  for (int i = 1; i <= 1352; ++i) {
    Writer.SetValue(0, TFieldValue{std::to_string(i), TStorageClass::Integer});
    Writer.Write();
    if (i == 648) {
      EXPECT_EQ(Writer.RowsToNextCommit(), 352);
    } else if (i == 999) {
      EXPECT_EQ(committed(), "1");
    } else if (i == 1000) {
      EXPECT_EQ(committed(), "1001");  // row 2,147,484,000
    }
  }
  EXPECT_EQ(Writer.WriteCount(), 2147484352);
  EXPECT_EQ(Writer.RowsToNextCommit(), 648);
  Writer.AfterWork();
  EXPECT_EQ(committed(), "1353");
}

}  // namespace

namespace {

TEST_F(WriterValueTest, TheConvertFactoryCreatesABoundDatabaseWriterByName) {
  RegisterEngineClasses();
  TDBConvertObjectFactory factory(&Dst);
  auto writer = factory.CreateWriterAs<TUniDBWriter>();
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Connection(), &Dst);
  Dst.ExecSQL("create table t(v integer)");
  UseDestTable("t");
  writer->SetTableStruct(&Dest);
  writer->BeforeWork();
  writer->SetValue(0, TFieldValue{"5", TStorageClass::Integer});
  writer->Write();
  writer->AfterWork();
  EXPECT_EQ(writer->GetInfo(), "DataWriter class TUniDBWriter\r\n Desc: To Table: [t]");
  EXPECT_EQ(Scalar(Dst, "select v from t"), "5");
}

}  // namespace
