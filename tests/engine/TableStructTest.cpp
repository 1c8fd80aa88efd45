#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CopyFixture.h"
#include "RegionalSettingsScope.h"
#include "UTableDateFormatMatcher.h"
#include "UTableStruct.h"
#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UUniQuery.h"

namespace {

using Rows = std::vector<TStringList>;

// Builds a structure of the SQLite type with just the given field names and no table behind it.
std::unique_ptr<TTableStruct> SqliteStruct(const TStringList& fields) {
  auto s = std::make_unique<TTableStruct>();
  s->SetDBType("Sqlite");
  s->SetFieldNames(fields);
  return s;
}

// "auto detect" matches without case. "13/02/2023" can only read day first, so born takes
// dd/mm/yyyy despite its "N/A"; seen has only empty values and gets the default format. Once
// sampled, no field is left on auto detect.
TEST(TableStructTest, AutoDetectTakesTheFormatOfTheSourceColumn) {
  auto p = SqliteStruct({"id", "born", "seen"});
  TTableStruct& s = *p;
  s.DateFormats().SetValue("born", "auto detect");
  s.DateFormats().SetValue("seen", "Auto Detect");
  EXPECT_TRUE(s.HasAutoDetect());
  s.ReadSourceSample(Rows{{"1", "13/02/2023", ""}, {"2", "N/A", ""}});
  EXPECT_EQ(s.DateFormats().Values("born"), "dd/mm/yyyy");
  EXPECT_EQ(s.DateFormats().Values("seen"), "yyyy-mm-dd hh24:mi:ss");
  EXPECT_FALSE(s.HasAutoDetect());
}

// With day-first regional order, joined's values 01/02, 03/04 and 05/06 read both ways, so only
// the regional order decides and one note is kept. The 25/04 in left reads only day first, so left
// gets no note.
TEST(TableStructTest, AColumnOnlyTheRegionalOrderTellsIsNotedOnceForTheLog) {
  TRegionalSettings region;
  region.DateOrder = TRegionalSettings::TDateOrder::DayFirst;
  RegionalSettingsScope scope(region);
  auto p = SqliteStruct({"id", "joined", "left"});
  TTableStruct& s = *p;
  s.DateFormats().SetValue("joined", "auto detect");
  s.DateFormats().SetValue("left", "auto detect");
  s.ReadSourceSample(Rows{{"1", "01/02/2023", "01/02/2023"},
                          {"2", "03/04/2023", "25/04/2023"},
                          {"3", "05/06/2023", ""}});
  EXPECT_EQ(s.DateFormats().Values("joined"), "dd/mm/yyyy");
  EXPECT_EQ(s.DateFormats().Values("left"), "dd/mm/yyyy");
  ASSERT_EQ(s.SampleNotes().size(), 1u);
  EXPECT_EQ(s.SampleNotes()[0],
            "Date field joined: every sampled value reads day first as well as month first; it "
            "is read day first (\"dd/mm/yyyy\"), the regional date order. To read it month "
            "first, choose \"mm/dd/yyyy\" as the field's format in the field grid or in the "
            "session file (DestFields).");
  // A later sample starts with an empty note list.
  s.ReadSourceSample(Rows{{"1", "13/02/2023", ""}});
  EXPECT_TRUE(s.SampleNotes().empty());
}

// Field c is at index 2 but each row has two columns; all three sampling methods refuse such rows.
TEST(TableStructTest, RefusesASampleNarrowerThanTheFields) {
  auto p = SqliteStruct({"a", "b", "c"});
  TTableStruct& s = *p;
  s.DateFormats().SetValue("c", "auto detect");
  const Rows rows{{"1", "2"}};
  try {
    s.ReadSourceSample(rows);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "TTableStruct.ReadSourceSample, FieldName: c FieldIndex: 2 >  Source Column "
                 "Count: 2 - 1");
  }
  EXPECT_THROW(s.ReadSourceSampleForNToN(rows), Exception);
  EXPECT_THROW(s.ReadSourceSampleForFieldTypes(rows), Exception);
}

// Eight-digit texts read as yyyymmdd dates; six-digit texts have no day, so ym is a number field
// and not a date. amount stays a number field though one value is "N/A".
TEST(TableStructTest, SqlFileSamplingTellsNumbersFromDates) {
  auto p = SqliteStruct({"ym", "ymd", "amount", "name"});
  TTableStruct& s = *p;
  s.ReadSourceSampleForNToN(
      Rows{{"202301", "20230105", "1.5", "x"}, {"202312", "20231231", "N/A", "y"}});
  EXPECT_EQ(s.DateFormats().Values("ymd"), "yyyymmdd");
  EXPECT_EQ(s.DateFormats().IndexOfName("ym"), -1);
  EXPECT_EQ(s.NumberFields().IndexOf("ym"), 0);
  EXPECT_GE(s.NumberFields().IndexOf("amount"), 0);
  EXPECT_EQ(s.NumberFields().IndexOf("name"), -1);
}

// Worked kinds: 300 characters give ftMemo, date-time texts give ftDateTime, "7" and "" give
// ftInteger, "1.5" and "2" give ftFloat, the largest 64-bit integer gives ftFloat, and "a" with
// "1" gives ftString.
TEST(TableStructTest, FieldKindSamplingGuessesKindsFromValues) {
  auto p = SqliteStruct({"memo", "when", "n", "f", "big", "t"});
  TTableStruct& s = *p;
  s.ReadSourceSampleForFieldTypes(
      Rows{{std::string(300, 'x'), "2023-01-05 10:11:12", "7", "1.5", "9223372036854775807", "a"},
           {"short", "2023-01-06 10:11:12", "", "2", "1", "1"}});
  const auto kinds = s.GetFieldKindNames();
  EXPECT_EQ(kinds->Text(),
            "memo=ftMemo\r\nwhen=ftDateTime\r\nn=ftInteger\r\nf=ftFloat\r\nbig=ftFloat\r\n"
            "t=ftString\r\n");
}

// A second kind for "A" is refused after "a", so kind names are compared without case.
TEST(TableStructTest, ClearKeepsTheKindAndSetsReplace) {
  auto p = SqliteStruct({"a"});
  TTableStruct& s = *p;
  s.SetLoadType("Append");
  s.SetTableName("t");
  s.AddFieldKind("a", ftInteger);
  EXPECT_THROW(s.AddFieldKind("A", ftString), Exception);
  // Clear sets the load type back to Replace and empties the table name and kinds, but keeps the
  // database type.
  s.Clear();
  EXPECT_EQ(s.LoadType(), "Replace");
  EXPECT_EQ(s.TableName(), "");
  EXPECT_TRUE(s.FieldKinds().empty());
  EXPECT_EQ(s.DBType(), "Sqlite");
  EXPECT_THROW(s.IsDateField("a"), Exception);
}

using DBTableStructTest = CopyFixture;

// FillStruct runs through UseDestTable on a name with a space. The untyped column x has an empty
// DB type, and IsDateField ignores case.
TEST_F(DBTableStructTest, FillsNamesKindsAndTypesFromTheTable) {
  Dst.ExecSQL("create table [my t](id integer, born datetime, note text, x)");
  UseDestTable("my t");
  EXPECT_EQ(Dest.DBType(), "Sqlite");
  EXPECT_EQ(Dest.FieldNames().Text(), "id\r\nborn\r\nnote\r\nx\r\n");
  EXPECT_EQ(Dest.FieldDBTypes().Values("born"), "datetime");
  EXPECT_EQ(Dest.FieldDBTypes().Values("x"), "");
  EXPECT_TRUE(Dest.IsDateField("BORN"));
  EXPECT_FALSE(Dest.IsDateField("id"));

  // The matcher gives a format only for a date column; it gives an empty text for a text column or
  // an unknown name.
  TTableDateFormatMatcher matcher(&Dest);
  EXPECT_TRUE(matcher.IsEnabled());
  EXPECT_EQ(matcher.MatchColumn("born", 1, Rows{{"1", "05.01.2023"}}), "dd.mm.yyyy");
  EXPECT_EQ(matcher.MatchColumn("note", 1, Rows{{"1", "05.01.2023"}}), "");
  EXPECT_EQ(matcher.MatchColumn("unknown", 1, Rows{{"1", "05.01.2023"}}), "");
}

// Generated columns take no value: they leave the field names, whatever
// the kind of table and however it is named; a view's columns all stay.
TEST_F(DBTableStructTest, LeavesOutGeneratedColumnsOnly) {
  Dst.ExecSQL(
      "create table g(id integer, qty int, total real generated always as (qty * 2.5) stored, "
      "label text generated always as ('#' || id) virtual, note text);"
      "create table plain(id integer, note text);"
      "create view v as select id, total, label from g;"
      "create virtual table f using fts5(body);");
  // One table to fill, with the field names it should give in CR LF-ended text.
  struct TCase {
    const char* Schema;
    const char* Table;
    const char* Names;
  };
  const TCase cases[] = {
      {"", "g", "id\r\nqty\r\nnote\r\n"},
      {"main", "g", "id\r\nqty\r\nnote\r\n"},
      {"", "plain", "id\r\nnote\r\n"},
      {"", "v", "id\r\ntotal\r\nlabel\r\n"},
      {"", "f", "body\r\n"},
  };
  // Dest is cleared before each case so nothing from the previous table carries over; FieldNames
  // and AllFieldNames must agree.
  for (const TCase& c : cases) {
    Dest.Clear();
    Dest.SetSchemaName(c.Schema);
    Dest.SetTableName(c.Table);
    Dest.FillStruct();
    EXPECT_EQ(Dest.FieldNames().Text(), c.Names) << c.Schema << "." << c.Table;
    EXPECT_EQ(Dest.AllFieldNames().Text(), c.Names) << c.Schema << "." << c.Table;
  }
}

// One read of the table's columns gives the names, kinds, types and
// generated columns that the table's empty result and the dictionary gave,
// and tells whether the table has any column that is not a plain one.
TEST_F(DBTableStructTest, OneReadOfTheColumnsGivesWhatTheEmptyResultGave) {
  // mixed exists in both main and temp with different columns, so only the schema name tells which
  // one is read.
  Dst.ExecSQL(
      "create table g(id integer primary key, qty int, total real generated always as (qty * "
      "2.5) stored, label varchar(20) generated always as ('#' || id) virtual, note text);"
      "create table mixed(a varchar(20), b decimal(10, 2), c, d BLOB, e datetime, f Date, "
      "g nvarchar(5), h boolean, \"we\"\"ird\" numeric);"
      "create view v as select id, total, label from g;"
      "create virtual table fts using fts5(body, tag);"
      "create temp table mixed(only_temp int)");
  struct TCase {
    const char* Schema;
    const char* Table;
    bool Hidden;
  };
  // Hidden is expected for g, which has generated columns, and for the fts5 table; the plain table
  // and the view have none.
  const TCase cases[] = {{"", "g", true},         {"main", "mixed", false}, {"", "v", false},
                         {"", "fts", true},       {"temp", "mixed", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Schema) + "." + c.Table);
    Dest.Clear();
    Dest.SetSchemaName(c.Schema);
    Dest.SetTableName(c.Table);
    Dest.FillStruct();
    bool hidden = false;
    // After a successful FillStruct the hidden-column answer is known and is written to hidden.
    EXPECT_TRUE(Dest.HiddenColumnsKnown(hidden));
    EXPECT_EQ(hidden, c.Hidden);
    // Qualifies the name with the schema only when one is given, e.g. main.[mixed] or [g].
    const std::string qualified = c.Schema[0] ? std::string(c.Schema) + ".[" + c.Table + "]"
                                              : std::string("[") + c.Table + "]";
    // The table's empty result, and its plain columns' types.
    TDBTableStruct empty;
    empty.SetConnection(&Dst);
    // The "where 1=0" select gives names and kinds with no rows.
    empty.FetchFieldNamesAndTypes("select * from " + qualified + " where 1=0");
    TStringList types;
    {
      TUniQuery info(&Dst);
      // table_info gives each column's name in column 1 and its declared type in column 2; the
      // type is lowercased.
      info.SetSQL(SqlitePragmaSql("table_info", c.Schema, c.Table));
      for (info.Open(); !info.Eof(); info.Next())
        types.Add(info.AsString(1) + "=" + LowerCase(info.AsString(2)));
    }
    TStringList names = empty.AllFieldNames();
    // Generated columns are taken out of the empty result's names before comparing, while kinds
    // are compared for every name the empty result gives.
    for (const std::string& generated : Dest.GeneratedFieldNames().Items())
      names.Delete(names.IndexOf(generated));
    EXPECT_EQ(Dest.AllFieldNames().Text(), names.Text());
    for (const std::string& name : empty.AllFieldNames().Items())
      EXPECT_EQ(Dest.FindFieldKind(name), empty.FindFieldKind(name)) << name;
    ASSERT_EQ(Dest.FieldDBTypes().Count(), types.Count());
    for (int i = 0; i < types.Count(); ++i) EXPECT_EQ(Dest.FieldDBTypes().Names(i), types.Names(i));
    // The type texts as the dictionary gives them (it looks in no schema).
    if (!c.Schema[0]) {
      // The dictionary looks in no schema, so its type text is compared only when the schema is
      // empty.
      EXPECT_EQ(Dest.FieldDBTypes().Text(),
                TDBObjectFactory::CreateDBDictionary(Dst)->GetDBFieldTypes("", c.Table)->Text());
    }
  }
  // The last case was temp.mixed, so its only column shows, not those of main's mixed.
  EXPECT_EQ(Dest.FieldDBTypes().Text(), "only_temp=int\r\n");
  // A table nobody has: the table's own error, as before.
  Dest.Clear();
  Dest.SetSchemaName("");
  Dest.SetTableName("nosuch");
  EXPECT_THROW(Dest.FillStruct(), Exception);
  bool hidden = false;
  EXPECT_FALSE(Dest.HiddenColumnsKnown(hidden));
}

// Two result columns both named id are refused.
TEST_F(DBTableStructTest, RefusesAQueryWithTwoFieldsOfOneName) {
  Dst.ExecSQL("create table a(id integer); create table b(id integer)");
  Dest.SetConnection(&Dst);
  EXPECT_THROW(Dest.FetchFieldNamesAndTypes("select a.id, b.id from a, b"), Exception);
}

}  // namespace
