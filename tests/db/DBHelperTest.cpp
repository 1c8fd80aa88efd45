/*
 * Pins the SQLite helper's name quoting, qualifying and dialect texts, then the free functions for
 * kind names, field-kind classes, parameter names, elapsed-time text and date macros. Most tests
 * compare exact output strings, so any change to spacing, case or line breaks in these texts shows
 * up here. One test checks quoting against a real SQLite file: every quoted name must create a
 * table and column that SQLite reports back byte for byte, while an unrelated table survives.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDBFunctions.h"
#include "UException.h"
#include "USqliteDBHelper.h"

namespace {

// One input name and the exact text QuoteName must give for it.
struct NameCase {
  std::string Name;
  std::string Quoted;
};

TEST(SqliteDBHelperTest, QuotesNamesInBracketsOrDoubleQuotes) {
  const TSqliteDBHelper h;
  // Brackets are used unless the name holds "]", as "[order]" and the third case show; then the
  // name goes in double quotes with each inner double quote doubled. An empty name still gives
  // "[]".
  const std::vector<NameCase> cases = {
      {"order", "[order]"},
      {"a[b", "[a[b]"},
      {"[order]", "\"[order]\""},
      {"we]ird \"name\"; drop table x", "\"we]ird \"\"name\"\"; drop table x\""},
      {"a'b", "[a'b]"},
      {"", "[]"},
  };
  for (const auto& c : cases) EXPECT_EQ(h.QuoteName(c.Name), c.Quoted) << c.Name;
}

// Every name SQLite accepts comes back from the database exactly as given
// when it went through QuoteName, and no other table is touched.
TEST(SqliteDBHelperTest, QuotedNamesRoundTripThroughSqlite) {
  tabulo::test::TempDir dir;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("q.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "create table x (a)", nullptr, nullptr, nullptr), SQLITE_OK);
  const TSqliteDBHelper h;
  // Covers bracket and quote characters, semicolons, a comment marker, a blank and non-ASCII
  // bytes; each must survive both as a table name and as a column name.
  const std::vector<std::string> names = {
      "order",      "a[b",        "[order]",
      "]",          "a]]b[[c",    "we]ird \"name\"; drop table x",
      "a'b",        "with blank", "\xC3\xA4rger \xE2\x82\xAC",
      "semi;colon", "\"",         "-- comment"};
  for (const auto& name : names) {
    const std::string sql =
        "create table " + h.GetQualifiedName("", name) + " (" + h.QuoteName(name) + " integer)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select name from pragma_table_info(?)", -1, &st, nullptr),
              SQLITE_OK);
    // Bound as a parameter rather than pasted into SQL, so the lookup itself needs no quoting and
    // only the quoted create statement is under test.
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << name;
    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), name);
    sqlite3_finalize(st);
  }
  // Table x must still be the only table of that name: no name, though one contains "drop table
  // x", may have run as a statement.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select count(*) from sqlite_master where name = 'x'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST(SqliteDBHelperTest, QualifiesTrimmedNames) {
  const TSqliteDBHelper h;
  // Blanks around schema and name are trimmed before quoting; an empty schema gives an unqualified
  // name.
  EXPECT_EQ(h.GetQualifiedName("", " t1 "), "[t1]");
  EXPECT_EQ(h.GetQualifiedName(" main ", "t1"), "[main].[t1]");
  // List items are quoted one by one and joined with a bare comma.
  EXPECT_EQ(h.QuoteNameList(TStringList{"a", "b c"}), "[a],[b c]");
}

TEST(SqliteDBHelperTest, WritesDialectTexts) {
  const TSqliteDBHelper h;
  EXPECT_EQ(h.LimitSql("select * from t", 10), "select * from t limit 10");
  EXPECT_EQ(h.LimitSql("select * from t limit 5;", 10), "select * from t limit 5; limit 10");
  EXPECT_EQ(h.EscapeString("O'Brien"), "O''Brien");
  // With key "id", every other column is updated from the excluded row; lines are joined with
  // CRLF.
  EXPECT_EQ(h.GetUpsertSql("", "orders", TStringList{":p_id_0", ":p_name_0"},
                           TStringList{"id", "name"}, "id"),
            "INSERT INTO [orders] ([id],[name])\r\nVALUES (:p_id_0,:p_name_0)\r\n"
            "ON CONFLICT ([id]) DO UPDATE SET [name]=excluded.[name]");
  // The key "TAG" matches column "tag" without regard to case and is quoted in the column's
  // spelling; since no column is left to update, the statement becomes DO NOTHING.
  EXPECT_EQ(h.GetUpsertSql("", "tags", TStringList{":p_tag_0"}, TStringList{"tag"}, "TAG"),
            "INSERT INTO [tags] ([tag])\r\nVALUES (:p_tag_0)\r\nON CONFLICT ([tag]) DO NOTHING");
  EXPECT_EQ(h.GetValueParam("p_a_0", "integer"), ":p_a_0");
  EXPECT_EQ(h.GetKeyParam("p_a_0", "integer"), ":p_a_0");
  EXPECT_TRUE(h.UseTransactions());
  EXPECT_EQ(h.GetCommitInterval(), 1000);
  EXPECT_EQ(h.GetStringToDateFunction(ftDate), "");
  EXPECT_EQ(h.GetProbeSql(), "");
  EXPECT_EQ(h.GetRawDateKeyword(), "");
  EXPECT_TRUE(h.CanUseRecordCount(nullptr, "select 1"));
}

// Claims to need a date function while inheriting SQLite's empty one, so the base helper must
// raise.
class TDateNeedingHelper : public TSqliteDBHelper {
 public:
  bool NeedsStringToDate() const override { return true; }
};

TEST(DBHelperTest, RaisesWhenADialectNeedsADateFunctionItDoesNotName) {
  const TDateNeedingHelper h;
  try {
    h.GetStringToDateFunction(ftDate);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(" Should implement GetStringToDateFunction"), std::string::npos);
    // The message must begin with "Class: ", so the failing class can be told from it.
    EXPECT_EQ(e.Message().rfind("Class: ", 0), 0u);
  }
}

TEST(DBFunctionsTest, NormalizesKindNamesInOrder) {
  // Matching looks for a known name inside the text without regard to case, trying kinds in a
  // fixed order: "postgres mysql" holds both names and the Postgres check wins. An unknown kind
  // such as "Oracle" passes through unchanged.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SQLite", "Sqlite"},         {"sqlite", "Sqlite"},
      {"PostgreSQL 9", "Postgres"}, {"SQL Server", "MsSql"},
      {"MySQL", "Mysql"},           {"dbf", "DBF"},
      {"Oracle", "Oracle"},         {"postgres mysql", "Postgres"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeKind(in), out) << in;
  EXPECT_EQ(KindToProviderName("Sqlite"), "SQLite");
  EXPECT_EQ(KindToProviderName("Postgres"), "PostgreSQL");
  EXPECT_EQ(KindToProviderName("Oracle"), "Oracle");
}

TEST(DBFunctionsTest, ClassifiesFieldKinds) {
  EXPECT_TRUE(IsBlobField(ftVarBytes));
  EXPECT_FALSE(IsBlobField(ftBytes));
  EXPECT_TRUE(IsMemoField(ftWideMemo));
  EXPECT_TRUE(IsLobField(ftOraClob));
  EXPECT_TRUE(IsLobField(ftGraphic));
  EXPECT_FALSE(IsLobField(ftString));
  EXPECT_TRUE(IsDateTimeField(ftTimeStampOffset));
  EXPECT_FALSE(IsDateTimeField(ftOraTimeStamp));
  EXPECT_TRUE(IsNumericField(ftShortint));
  // None of these field kinds counts as numeric, though ftShortint does; the failure message names
  // the kind.
  for (TFieldType k : {ftFMTBcd, ftLongWord, ftByte, ftExtended, ftSingle})
    EXPECT_FALSE(IsNumericField(k)) << FieldTypeName(k);
  EXPECT_TRUE(IsVarcharWithLength("varchar(20)"));
  // The check is case-sensitive and needs a length in parentheses.
  EXPECT_FALSE(IsVarcharWithLength("VARCHAR(20)"));
  EXPECT_FALSE(IsVarcharWithLength("varchar"));
}

TEST(DBFunctionsTest, MakesParameterNames) {
  // Blanks and parentheses each become an underscore, so " (" gives "__"; every result starts with
  // "p_" and ends with "_0".
  EXPECT_EQ(MakeParamName("unit price (EUR)"), "p_unit_price__EUR__0");
  EXPECT_EQ(MakeParamName("a'b.c-d"), "p_a_b_c_d_0");
  // Text from the slash on is dropped, while CR and LF are removed without a replacement.
  EXPECT_EQ(MakeParamName("x/y"), "p_x_0");
  EXPECT_EQ(MakeParamName("line\r\nbreak"), "p_linebreak_0");
  // 40 letters are cut to 26 between "p_" and "_0".
  EXPECT_EQ(MakeParamName(std::string(40, 'c')), "p_" + std::string(26, 'c') + "_0");
  // 30 two-byte letters: cut after 26 letters, never inside one.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xC3\xA4";
  std::string cut;
  for (int i = 0; i < 26; ++i) cut += "\xC3\xA4";
  EXPECT_EQ(MakeParamName(wide), "p_" + cut + "_0");
}

TEST(DBFunctionsTest, FormatsElapsedTimeAndEstimatesTheRest) {
  EXPECT_EQ(FormatElapsed(3725000), "01:02:05");
  EXPECT_EQ(FormatElapsed(0), "00:00:00");
  // Seconds are rounded half to even: 2500 ms gives 2 and 3500 ms gives 4.
  EXPECT_EQ(FormatElapsed(59500), "00:00:60");
  EXPECT_EQ(FormatElapsed(2500), "00:00:02");
  EXPECT_EQ(FormatElapsed(3500), "00:00:04");
  EXPECT_EQ(EstimateRemaining(0, 10, 500), 0);
  EXPECT_EQ(EstimateRemaining(5, 0, 500), 0);
  // Nothing done or a zero total gives 0. The numbers fit 25 of 100 done after 1000 ms: 75 remain
  // at 40 ms each, giving 3000.
  EXPECT_EQ(EstimateRemaining(25, 100, 1000), 3000);
}

TEST(DBFunctionsTest, ExpandsDateMacrosInAnyCase) {
  // Each macro sits between two "#" signs and is replaced by the zero-padded field of the given
  // time; text without macros is returned unchanged.
  EXPECT_EQ(ExpandDateMacrosAt("f_#YYYY##mm##dd#_#hh##MI##ss#.log", 2024, 3, 7, 9, 5, 1),
            "f_20240307_090501.log");
  EXPECT_EQ(ExpandDateMacrosAt("plain", 2024, 3, 7, 9, 5, 1), "plain");
  EXPECT_EQ(ExpandDateMacros("no macro"), "no macro");
  // Without fixed values the current date is used, so only the four-digit year's length can be
  // checked.
  EXPECT_EQ(ExpandDateMacros("#yyyy#").size(), 4u);
}

}  // namespace
