/*
 * Checks the SQLite table creator, which turns a TTableInfo description made of name=value lists
 * into one CREATE TABLE statement plus separate CREATE INDEX statements. Each test fills a
 * TTableInfo, hands it over with SetTableInfo, calls BuildStatements and only then reads
 * GetCreateTableSql, GetIndexSqls or GetSql, so building must come before reading. Other tests
 * call the static DefaultLiteral writer, the name cleaning and validation methods, and the type
 * lists the creator offers, none of which need a description.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UAppConfig.h"
#include "USqliteTableCreator.h"
#include "UStrUtils.h"
#include "UTableInfo.h"

namespace {

// Splits generated SQL into its lines so each expected line is compared on its own.
std::vector<std::string> Lines(const std::string& sql) {
  TStringList l;
  l.SetText(sql);
  return l.Items();
}

// Only id is autoincrement, so the key goes on id inline as PRIMARY KEY AUTOINCREMENT and no
// separate key constraint is written, even though code is also marked as a key; the exact spacing,
// with a double blank and a blank before each comma, is part of the expected text.
TEST(SqliteTableCreatorTest, WritesColumnsKeysAndAutoIncrement) {
  TTableInfo info;
  info.FTableName = "orders";
  info.FFieldNames = {"id", "name", "code"};
  info.FFieldTypes = {"id=integer", "name=varchar(50)", "code=text"};
  info.FNotNulls = {"id=-1", "code=-1"};
  info.FPrimaryKeys = {"id=-1", "code=-1"};
  info.FAutoIncrements = {"id=-1"};
  info.FDefaultValues = {"name=x"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(Lines(creator.GetCreateTableSql()),
            (std::vector<std::string>{
                "create table [orders] (", "[id] integer not null  PRIMARY KEY AUTOINCREMENT,",
                "[name] varchar(50) DEFAULT 'x' ,", "[code] text not null ", ")"}));
}

// The key values give the order inside the constraint: b=1 comes before a=2, so the list is
// [b],[a] although a is the first column; the constraint is named pk_ plus the table name.
TEST(SqliteTableCreatorTest, WritesACompositeKeyInKeyOrder) {
  TTableInfo info;
  info.FTableName = "orders";
  info.FFieldNames = {"a", "b", "c"};
  info.FFieldTypes = {"a=integer", "b=integer", "c=text"};
  info.FPrimaryKeys = {"b=1", "a=2"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(
      Lines(creator.GetCreateTableSql()),
      (std::vector<std::string>{"create table [orders] (", "[a] integer,", "[b] integer,",
                                "[c] text,", "CONSTRAINT pk_orders PRIMARY KEY([b],[a])", ")"}));
}

// The constraint name is built from the cleaned table name: "my-table x" gives my_tablex, the
// hyphen turned into an underscore and the blank dropped.
TEST(SqliteTableCreatorTest, NamesTheKeyConstraintAfterTheCleanedTable) {
  TTableInfo info;
  info.FTableName = "my-table x";
  info.FFieldNames = {"a"};
  info.FPrimaryKeys = {"a=-1"};
  info.FFieldTypes = {"a=int"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_NE(creator.GetCreateTableSql().find("CONSTRAINT pk_my_tablex PRIMARY KEY([a])"),
            std::string::npos);
}

// One type case: the FFieldTypes entry and the line expected for column c.
struct TypeCase {
  std::string Entry;  // the FFieldTypes entry, "" for none
  std::string Line;
};

// No entry gives the default NVARCHAR(255), an entry with an empty type writes no type, and empty
// parentheses as in varchar() or decimal(,) are dropped while filled ones stay.
TEST(SqliteTableCreatorTest, WritesTypesWithDefaultForUnknownAndNoneForUntyped) {
  const std::vector<TypeCase> cases = {{"", "[c] NVARCHAR(255)"},
                                       {"c=", "[c] "},
                                       {"c=varchar()", "[c] varchar"},
                                       {"c=decimal(,)", "[c] decimal"},
                                       {"c=decimal(10,2)", "[c] decimal(10,2)"}};
  for (const auto& c : cases) {
    TTableInfo info;
    info.FTableName = "t";
    info.FFieldNames = {"c"};
    if (!c.Entry.empty()) info.FFieldTypes.Add(c.Entry);
    TSqliteTableCreator creator;
    creator.SetTableInfo(&info);
    creator.BuildStatements();
    EXPECT_EQ(Lines(creator.GetCreateTableSql())[1], c.Line) << c.Entry;
  }
}

// The default type is taken when the creator is constructed: the config is restored before
// SetTableInfo and BuildStatements, yet TEXT is still written.
TEST(SqliteTableCreatorTest, UsesTheConfiguredDefaultType) {
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig config;
  config.DefaultFieldType = "TEXT";
  TAppConfig::SetCurrent(config);
  TTableInfo info;
  info.FTableName = "t";
  info.FFieldNames = {"c"};
  TSqliteTableCreator creator;
  TAppConfig::SetCurrent(saved);
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(Lines(creator.GetCreateTableSql())[1], "[c] TEXT");
}

// Only a nonzero FNotNulls mark writes not null; neither the primary key k nor the unique index on
// u adds it.
TEST(SqliteTableCreatorTest, KeepsNotNullOfTheDescriptionOnly) {
  TTableInfo info;
  info.FTableName = "t";
  info.FFieldNames = {"k", "u", "n", "f"};
  info.FFieldTypes = {"k=text", "u=text", "n=text", "f=text"};
  info.FPrimaryKeys = {"k=1"};
  info.FNotNulls = {"n=-1", "f=0"};
  info.FIndexes = {"ux=u"};
  info.FIndexTypes = {"ux=UNIQUE"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(Lines(creator.GetCreateTableSql()),
            (std::vector<std::string>{"create table [t] (", "[k] text,", "[u] text,",
                                      "[n] text not null ,", "[f] text,",
                                      "CONSTRAINT pk_t PRIMARY KEY([k])", ")"}));
  // BuildStatements edits the TTableInfo it was given: the f=0 entry is gone afterwards, so a
  // caller reusing the description sees the pruned list.
  EXPECT_EQ(info.FNotNulls, (TStringList{"n=-1"}));
}

// One default case: the raw value and the text expected after DEFAULT.
struct DefaultCase {
  std::string Value;
  std::string Written;
};

// Plain words are quoted with inner quotes doubled. A complete quoted literal, a number (signed,
// with exponent or hex), current_timestamp, NULL, an X'..' blob with an even digit count and one
// closed parenthesized expression are kept as written. Anything else is quoted as a string:
// "'a'b'" is not one literal, X'0af' has three digits, "(1); drop table x" and "(1) + (2)" are not
// a single group, "(1 -- )" holds a comment marker, while "(')')" counts as closed because the
// parenthesis inside quotes is skipped.
TEST(SqliteTableCreatorTest, WritesDefaultsAsLiteralsOrCompleteExpressions) {
  const std::vector<DefaultCase> cases = {{"x", "'x'"},
                                          {"it's", "'it''s'"},
                                          {"'abc'", "'abc'"},
                                          {"'it''s'", "'it''s'"},
                                          {"'a'b'", "'''a''b'''"},
                                          {"0", "0"},
                                          {"-1.5e3", "-1.5e3"},
                                          {"0x1F", "0x1F"},
                                          {"current_timestamp", "current_timestamp"},
                                          {"NULL", "NULL"},
                                          {"X'0aff'", "X'0aff'"},
                                          {"X'0af'", "'X''0af'''"},
                                          {"(datetime('now'))", "(datetime('now'))"},
                                          {"(1); drop table x", "'(1); drop table x'"},
                                          {"(1) + (2)", "'(1) + (2)'"},
                                          {"(1 -- )", "'(1 -- )'"},
                                          {"(')')", "(')')"},
                                          {"now", "'now'"},
                                          {"1 2", "'1 2'"}};
  for (const auto& c : cases)
    EXPECT_EQ(TSqliteTableCreator::DefaultLiteral(c.Value), c.Written) << c.Value;
}

// Customers table with integer key id and three text columns, shared by the index tests.
TTableInfo IndexedTable() {
  TTableInfo info;
  info.FTableName = "customers";
  info.FFieldNames = {"id", "city", "zip", "name"};
  info.FFieldTypes = {"id=integer", "city=text", "zip=text", "name=text"};
  info.FPrimaryKeys = {"id=1"};
  return info;
}

// The table name is appended unless the index name already ends with it: customers_idx gets
// _customers, by_customers does not. A leading sqlite_ is removed, a missing or NON_UNIQUE type
// gives a plain index, and pk_part yields no statement at all.
TEST(SqliteTableCreatorTest, NamesIndexesAfterTheirTable) {
  TTableInfo info = IndexedTable();
  info.FIndexes = {"idx_city=city", "customers_idx=zip,name", "by_customers=zip", "pk_part=id,zip",
                   "sqlite_autoindex_customers_1=name"};
  info.FIndexTypes = {"idx_city=UNIQUE", "customers_idx=NON_UNIQUE", "pk_part=UNIQUE",
                      "sqlite_autoindex_customers_1=UNIQUE"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(creator.GetIndexSqls().Items(),
            (std::vector<std::string>{
                "create unique index idx_city_customers on [customers] ([city])",
                "create index customers_idx_customers on [customers] ([zip],[name])",
                "create index by_customers on [customers] ([zip])",
                "create unique index autoindex_customers_1_customers on [customers] "
                "([name])"}));
}

// Names are cleaned first ("a b" becomes ab, "x " becomes x) and compared without case, so ab and
// AB clash with the first ab. A clash gets the table name cut to custom plus a counter that
// restarts at 0 for each base name. An index named exactly like the table becomes custom_0.
TEST(SqliteTableCreatorTest, GivesClashingIndexNamesNewSuffixes) {
  TTableInfo info = IndexedTable();
  info.FIndexes = {"a b=city", "ab=zip", "AB=name", "x=city", "x =zip", "customers=name"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  std::vector<std::string> names;
  // The third blank-separated word of each statement is the index name.
  for (const auto& sql : creator.GetIndexSqls().Items()) names.push_back(Split(sql, ' ')[2]);
  EXPECT_EQ(names, (std::vector<std::string>{"ab_customers", "ab_custom_0", "AB_custom_1",
                                             "x_customers", "x_custom_0", "custom_0"}));
}

// Column names a'b and select fit in brackets, but a table name holding ] goes in double quotes
// with inner quotes doubled; the constraint and index names built from it lose their blanks, keep
// the quotes and are quoted the same way.
TEST(SqliteTableCreatorTest, QuotesHostileTableColumnAndIndexNames) {
  TTableInfo info;
  info.FTableName = "we]ird \"name\"; drop table x";
  info.FFieldNames = {"a'b", "select"};
  info.FFieldTypes = {"a'b=text", "select=int"};
  info.FPrimaryKeys = {"select=1"};
  info.FIndexes = {"i=a'b"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  const std::string table = "\"we]ird \"\"name\"\"; drop table x\"";
  EXPECT_EQ(
      Lines(creator.GetCreateTableSql()),
      (std::vector<std::string>{"create table " + table + " (", "[a'b] text,", "[select] int,",
                                "CONSTRAINT \"pk_we]ird\"\"name\"\";droptablex\" "
                                "PRIMARY KEY([select])",
                                ")"}));
  EXPECT_EQ(
      creator.GetIndexSqls(),
      (TStringList{"create index \"i_we]ird\"\"name\"\";droptablex\" on " + table + " ([a'b])"}));
}

// GetSql is the CREATE TABLE text followed by each index statement, each ended with CR LF.
TEST(SqliteTableCreatorTest, JoinsStatementsWithLineBreaks) {
  TTableInfo info = IndexedTable();
  info.FIndexes = {"i=city"};
  TSqliteTableCreator creator;
  creator.SetTableInfo(&info);
  creator.BuildStatements();
  EXPECT_EQ(creator.GetSql(), creator.GetCreateTableSql() + "\r\n" +
                                  "create index i_customers on [customers] ([city])\r\n");
}

// Cleaning trims, turns blanks, tabs and punctuation such as / . , ; : - + into underscores, drops
// quotes, brackets, parentheses, # and $, turns <br> into one underscore, and cuts long names to
// 255 characters.
TEST(SqliteTableCreatorTest, CleansNames) {
  TSqliteTableCreator creator;
  EXPECT_EQ(creator.CleanTableName(" Order Items (2023) "), "Order_Items_2023");
  EXPECT_EQ(creator.CleanFieldName("a\"[b]'#$c"), "abc");
  EXPECT_EQ(creator.CleanFieldName("a/b.c,d;e:f-g+h<br/>i<br>j\tk"), "a_b_c_d_e_f_g_h<br_>i_j_k");
  EXPECT_EQ(creator.CleanFieldName("x\xEF\xBC\x88y\xEF\xBC\x89"), "x_y_");
  EXPECT_EQ(creator.CleanTableName(std::string(300, 'n')).size(), 255u);
}

// Validation returns empty text for an acceptable name and otherwise a message naming the
// offending characters; brackets and double quotes pass in index names, and 256 characters exceed
// the 255 limit.
TEST(SqliteTableCreatorTest, ReportsBadNames) {
  TSqliteTableCreator creator;
  EXPECT_EQ(creator.ValidateFieldName("ab"), "");
  EXPECT_EQ(creator.ValidateFieldName("a b"), "Field Name can not contain char \"    \".");
  EXPECT_EQ(creator.ValidateTableName("a(b)-c"), "Table Name can not contain char \" ( ) -  \".");
  EXPECT_EQ(creator.ValidateIndexName("[x]\"y\""), "");
  EXPECT_EQ(creator.ValidateTableName(std::string(256, 't')), "Table Name length can not > 255.");
}

// Fourteen type names with NVARCHAR(255) first and as the default, four large-object types,
// autoincrement supported and index names not scoped per table.
TEST(SqliteTableCreatorTest, OffersSqliteTypeNames) {
  TSqliteTableCreator creator;
  EXPECT_EQ(creator.GetTypeNames().Count(), 14);
  EXPECT_EQ(creator.GetTypeNames()[0], "NVARCHAR(255)");
  EXPECT_EQ(creator.GetLobTypeNames(), (TStringList{"BLOB", "CLOB", "TEXT", "NTEXT"}));
  EXPECT_EQ(creator.GetDefaultFieldType(), "NVARCHAR(255)");
  EXPECT_TRUE(creator.SupportsAutoIncrement());
  EXPECT_FALSE(creator.IndexNamesPerTable());
}

}  // namespace
