#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDBFunctions.h"
#include "UDbRegistration.h"
#include "URttiUtil.h"
#include "USqlExecutor.h"
#include "USqliteDBDictionary.h"
#include "USqliteTableCreator.h"
#include "UTableInfoMapper.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniScript.h"

namespace {

// Runs SQL text through the data-access layer's script runner, stopping at
// the first failing statement.
class TScriptExecutor : public TSqlExecutor {
 public:
  explicit TScriptExecutor(TUniConnection* c) : Script_(c) {}
  // Returns true once the script has run, whatever the text held.
  bool Execute(const std::string& text) override {
    Script_.SetSQL(text);
    Script_.Execute();
    return true;
  }

 private:
  TUniScript Script_;
};

std::unique_ptr<TUniConnection> OpenDb(const std::string& path) {
  auto c = std::make_unique<TUniConnection>();
  c->SetProviderName("SQLite");
  c->SetDatabase(path);
  // A missing file is created, so each test starts from an empty database in its own folder.
  c->SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c->Connect();
  return c;
}

// Registration comes first, since the dictionary class is found only by its registered name.
std::unique_ptr<TDBDictionary> MakeDictionary(TUniConnection* c) {
  RegisterDbClasses();
  auto d = TRttiUtil::CreateObjectAs<TDBDictionary>(KindClassName("Sqlite", "DBDictionary"));
  d->SetConnection(c);
  return d;
}

// Rows of a statement, each row's columns joined with "|".
std::vector<std::string> Rows(TUniConnection& c, const std::string& sql,
                              const std::string& bound = {}) {
  TUniQuery q(&c);
  q.SetSQL(sql);
  if (q.ParamCount() > 0) q.Params(0).SetText(bound);
  std::vector<std::string> rows;
  for (q.Open(); !q.Eof(); q.Next()) {
    std::string row;
    // NULL columns are read through AsString like any other.
    for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + q.AsString(i);
    rows.push_back(row);
  }
  return rows;
}

TEST(DbRegistrationTest, CreatesTheSqliteKindClassesByName) {
  RegisterDbClasses();
  // A second registration must do no harm.
  RegisterDbClasses();
  EXPECT_EQ(KindClassName("SQLite", "DBHelper"), "USqliteDBHelper.TSqliteDBHelper");
  EXPECT_EQ(
      TRttiUtil::CreateObjectAs<TDBHelper>(KindClassName("SQLite", "DBHelper"))->QuoteName("t"),
      "[t]");
  EXPECT_TRUE(TRttiUtil::CreateObjectAs<TTableCreator>(KindClassName("Sqlite", "TableCreator"))
                  ->SupportsAutoIncrement());
  EXPECT_NE(TRttiUtil::CreateObjectAs<TDBDictionary>(KindClassName("Sqlite", "DBDictionary")),
            nullptr);
  // Asking for a dictionary under the helper's class name raises, as that class is no dictionary.
  EXPECT_THROW(TRttiUtil::CreateObjectAs<TDBDictionary>(KindClassName("Sqlite", "DBHelper")),
               Exception);
}

// Covers an autoincrement key, an untyped column, varchar and DECIMAL without sizes, a unique
// column, defaults given as an expression, a quoted text with an inner quote and
// CURRENT_TIMESTAMP, a composite key declared as (b, a), an integer key without autoincrement, a
// text key, and a view.
const char* const kSchema =
    "create table items (id integer primary key autoincrement, name VARCHAR(50), notes TEXT,"
    " price decimal(10,2) not null default 0, free, v varchar, d DECIMAL, c char(10),"
    " email text unique, born datetime default (datetime('now')), s text default 'it''s',"
    " stamp timestamp default CURRENT_TIMESTAMP, na text default 'N/A');"
    "create index idx_name on items (name);"
    "create index idx_multi on items (notes, c);"
    "create table comp (a int, b int not null, x text, primary key (b, a));"
    "create table ipk (id integer primary key, v text);"
    "create table tpk (code text primary key, v text);"
    "create view v1 as select id, name from items;";

class DictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Db = OpenDb(Dir.File("source.db"));
    Db->ExecSQL(kSchema);
    Dict = MakeDictionary(Db.get());
  }
  tabulo::test::TempDir Dir;
  std::unique_ptr<TUniConnection> Db;
  std::unique_ptr<TDBDictionary> Dict;
};

TEST_F(DictionaryTest, ListsTablesAndViewsWithoutSqliteSequence) {
  // The insert makes SQLite keep a sqlite_sequence row, which must still stay out of the table
  // list.
  Db->ExecSQL("insert into items (name) values ('a')");
  EXPECT_EQ(*Dict->GetTables(""), (TStringList{"comp", "ipk", "items", "tpk"}));
  EXPECT_EQ(*Dict->GetViews(""), (TStringList{"v1"}));
  EXPECT_TRUE(Dict->GetSchemas()->Empty());
  EXPECT_EQ(Dict->GetDefaultSchema(), "");
  EXPECT_FALSE(Dict->HasSchemas());
  EXPECT_EQ(Dict->GetConnectionName(), Dir.File("source.db"));
  EXPECT_EQ(Dict->GetQualifiedName("", "items"), "[items]");
  EXPECT_EQ(Dict->GetCountSql("", "items"), "select count(1) from [items]");
}

// TableExists answers for one name what the full table list answers: views,
// SQLite's own tables and the shadow tables of a virtual table are no tables;
// names match without regard to ASCII case; a table made or dropped since
// the last question is seen at once.
TEST_F(DictionaryTest, TableExistsAgreesWithTheTableList) {
  // The fts5 table adds shadow tables such as ft_data and ft_config; the other two names hold a
  // quote, a blank and an underscore.
  Db->ExecSQL(
      "insert into items (name) values ('a');"
      "create virtual table ft using fts5(a);"
      "create table [Odd ''name] (x); create table [Item_5] (x)");
  auto agrees = [&](const std::string& name) {
    const bool listed = Dict->GetTables("")->IndexOf(name) >= 0;
    EXPECT_EQ(Dict->TableExists("", name), listed) << name;
  };
  // "%" and "_" must match only themselves, a trailing blank makes a different name, and an empty
  // name matches nothing.
  for (const char* name :
       {"items", "ITEMS", "comp", "v1", "sqlite_sequence", "sqlite_master", "ft", "ft_data",
        "FT_config", "Odd 'name", "odd 'NAME", "nope", "", "Items ", "item%", "item_5", "Item\\_5"})
    agrees(name);
  EXPECT_TRUE(Dict->TableExists("", "ft"));
  EXPECT_FALSE(Dict->TableExists("", "ft_data"));

  EXPECT_FALSE(Dict->TableExists("", "later"));
  Db->ExecSQL("create table later (x)");
  EXPECT_TRUE(Dict->TableExists("", "Later"));
  Db->ExecSQL("drop table items");
  agrees("items");
  EXPECT_FALSE(Dict->TableExists("", "items"));
}

struct ColumnCase {
  std::string Name, Type, NotNull, Default;
  bool Typed = true;
};

TEST_F(DictionaryTest, DescribesDeclaredTypesNotNullsAndDefaults) {
  // Types come back in lower case; a bare varchar or DECIMAL gets empty parentheses. Not null
  // gives "-1", otherwise "0". A default is given as declared, without the outer parentheses of an
  // expression.
  const std::vector<ColumnCase> cases = {{"id", "integer", "0", ""},
                                         {"name", "varchar(50)", "0", ""},
                                         {"notes", "text", "0", ""},
                                         {"price", "decimal(10,2)", "-1", "0"},
                                         {"free", "", "0", "", false},
                                         {"v", "varchar()", "0", ""},
                                         {"d", "decimal(,)", "0", ""},
                                         {"c", "char(10)", "0", ""},
                                         {"born", "datetime", "0", "datetime('now')"},
                                         {"s", "text", "0", "'it''s'"},
                                         {"stamp", "timestamp", "0", "CURRENT_TIMESTAMP"},
                                         {"na", "text", "0", "'N/A'"}};
  const auto info = Dict->GetTableInfo("", "items");
  // email has no case above but counts among the 13 columns.
  EXPECT_EQ(info->FFieldNames.Count(), 13);
  for (const auto& c : cases) {
    EXPECT_EQ(info->FFieldTypes.Values(c.Name), c.Type) << c.Name;
    EXPECT_GE(info->FFieldTypes.IndexOfName(c.Name), 0) << c.Name;
    EXPECT_EQ(info->FNotNulls.Values(c.Name), c.NotNull) << c.Name;
    EXPECT_EQ(info->FDefaultValues.Values(c.Name), c.Default) << c.Name;
  }
  EXPECT_EQ(*Dict->GetDBFieldTypes("", "comp"), (TStringList{"a=int", "b=int", "x=text"}));
}

TEST_F(DictionaryTest, DescribesIndexesIncludingAutomaticOnes) {
  const auto info = Dict->GetTableInfo("", "items");
  EXPECT_EQ(info->FIndexes.Values("idx_name"), "name");
  EXPECT_EQ(info->FIndexes.Values("idx_multi"), "notes,c");
  EXPECT_EQ(info->FIndexTypes.Values("idx_multi"), "NON_UNIQUE");
  // The unique email column gets SQLite's automatic index, listed with its generated name.
  EXPECT_EQ(info->FIndexes.Values("sqlite_autoindex_items_1"), "email");
  EXPECT_EQ(info->FIndexTypes.Values("sqlite_autoindex_items_1"), "UNIQUE");
  // An integer primary key has no index of its own, yet still counts as a unique field.
  EXPECT_EQ(*Dict->GetUniqueIndexFields("", "ipk"), (TStringList{"id"}));
}

struct KeyCase {
  std::string Table;
  bool Inserted;
  TStringList Keys, AutoIncrements, UniqueFields;
};

TEST_F(DictionaryTest, ReadsKeysAndAutoIncrementAfterTheFirstInsert) {
  // Keys read "column=position in the key": comp's key is declared (b, a), so a is 2 and b is 1.
  // "id=-1" marks autoincrement, found for items only once a row exists; ipk has none even with
  // rows.
  const std::vector<KeyCase> cases = {{"items", false, {"id=1"}, {}, {"id"}},
                                      {"items", true, {"id=1"}, {"id=-1"}, {"id"}},
                                      {"ipk", true, {"id=1"}, {}, {"id"}},
                                      {"comp", false, {"a=2", "b=1"}, {}, {"a", "b"}},
                                      {"tpk", true, {"code=1"}, {}, {"code"}}};
  for (const auto& c : cases) {
    // Adds a row before reading, for the cases that need sqlite_sequence filled.
    if (c.Inserted)
      Db->ExecSQL("insert into " + Dict->GetQualifiedName("", c.Table) + " default values");
    const auto info = Dict->GetTableInfo("", c.Table);
    EXPECT_EQ(info->FPrimaryKeys, c.Keys) << c.Table;
    EXPECT_EQ(info->FAutoIncrements, c.AutoIncrements) << c.Table << c.Inserted;
    EXPECT_EQ(*Dict->GetUniqueIndexFields("", c.Table), c.UniqueFields) << c.Table;
  }
}

// A file with no autoincrement table has no sqlite_sequence; keys must still be read.
TEST_F(DictionaryTest, ReadsKeysWithoutSqliteSequence) {
  tabulo::test::TempDir dir;
  auto db = OpenDb(dir.File("plain.db"));
  db->ExecSQL("create table t (id integer primary key, v)");
  auto dict = MakeDictionary(db.get());
  const auto info = dict->GetTableInfo("", "t");
  EXPECT_EQ(info->FPrimaryKeys, (TStringList{"id=1"}));
  EXPECT_TRUE(info->FAutoIncrements.Empty());
}

TEST_F(DictionaryTest, LeavesAnSqliteConnectionOpenAfterAScript) {
  ReconnectIfNeeded(*Db);
  EXPECT_TRUE(Db->Connected());
}

// A missing table gives an empty list, not an error.
TEST_F(DictionaryTest, GivesNoFieldNamesForAMissingTable) {
  EXPECT_TRUE(Dict->GetFieldNames("", "missing")->Empty());
  EXPECT_EQ(*Dict->GetFieldNames("", "comp"), (TStringList{"a", "b", "x"}));
}

// The structure of a table as SQLite reports it, with names of indexes left
// out (a created copy names its indexes after the table).
std::vector<std::string> Structure(TUniConnection& c, const std::string& table) {
  // One row per column with name, lowered type, not-null, default and key position.
  std::vector<std::string> s = Rows(
      c, "select name, lower(type), \"notnull\", dflt_value, pk from pragma_table_info(?)", table);
  // Each index as its uniqueness and column list, sorted so order of creation does not matter.
  for (const auto& index :
       Rows(c,
            "select \"unique\" || '|' || group_concat(ii.name) from pragma_index_list(?) il,"
            " pragma_index_info(il.name) ii group by il.name order by 1",
            table))
    s.push_back("index " + index);
  // 1 or 0 for whether the table's create text holds AUTOINCREMENT.
  for (const auto& sql :
       Rows(c, "select sql like '%AUTOINCREMENT%' from sqlite_master where name = ?", table))
    s.push_back("autoincrement " + sql);
  return s;
}

class CopyStructureTest : public DictionaryTest {
 protected:
  void CopyAndCompare(const std::string& table) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(Dict.get());
    const auto info = mapper.Map("Sqlite", "", table, "Sqlite", "", table);
    auto creator =
        TRttiUtil::CreateObjectAs<TTableCreator>(KindClassName("Sqlite", "TableCreator"));
    TScriptExecutor executor(Target.get());
    creator->SetSqlExecutor(&executor);
    creator->SetTableInfo(info.get());
    // The generated SQL is shown when creation or the comparison fails.
    ASSERT_TRUE(creator->CreateTable()) << creator->GetSql();
    EXPECT_EQ(Structure(*Target, table), Structure(*Db, table)) << creator->GetSql();
  }
  // Made when the fixture is built; the base's Dir exists by then, so target.db lands in the same
  // folder.
  std::unique_ptr<TUniConnection> Target = OpenDb(Dir.File("target.db"));
};

TEST_F(CopyStructureTest, CreatesTheSameStructureAsTheSource) {
  // The row fills sqlite_sequence, so items is read as autoincrement and copied that way.
  Db->ExecSQL("insert into items (name) values ('a')");
  for (const char* table : {"items", "comp", "ipk", "tpk"}) CopyAndCompare(table);
}

TEST_F(CopyStructureTest, HandlesAHostileTableName) {
  const std::string table = "we]ird \"name\"; drop table x";
  // Both files get a table x with one row; it must still be there after the copy.
  Db->ExecSQL("create table x (keep); insert into x values (1);");
  Target->ExecSQL("create table x (keep); insert into x values (1);");
  // The name holds "]", doubled double quotes, a semicolon and a statement; its column and index
  // names hold a single quote and a semicolon.
  Db->ExecSQL(
      "create table \"we]ird \"\"name\"\"; drop table x\" (id integer primary key "
      "autoincrement, [a'b] text not null default 'q''', u unique);"
      "create index \"i;x\" on \"we]ird \"\"name\"\"; drop table x\" ([a'b]);"
      "insert into \"we]ird \"\"name\"\"; drop table x\" ([a'b]) values ('v');");
  const auto info = Dict->GetTableInfo("", table);
  EXPECT_EQ(info->FFieldNames, (TStringList{"id", "a'b", "u"}));
  EXPECT_EQ(info->FPrimaryKeys, (TStringList{"id=1"}));
  EXPECT_EQ(info->FAutoIncrements, (TStringList{"id=-1"}));
  EXPECT_EQ(*Dict->GetUniqueIndexFields("", table), (TStringList{"id"}));
  CopyAndCompare(table);
  // The row in x survives in both files, so no part of the name ran as a statement.
  for (TUniConnection* c : {Db.get(), Target.get()})
    EXPECT_EQ(Rows(*c, "select keep from x"), (std::vector<std::string>{"1"}));
}

}  // namespace
