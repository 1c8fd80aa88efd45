/*
 * Checks the pieces that translate column types and defaults when a table moves between database
 * kinds. The field-kind map turns dataset field kinds into SQLite type names, the create helper
 * applies it to name=kind lists, the type map translates between two database kinds, and the
 * table-info mapper rewrites a whole description, its defaults and its key marks included. Kind
 * names are matched without regard to case, since "Sqlite" and "SQLite" select the same table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UDBFieldTypeMap.h"
#include "UException.h"
#include "UFieldKindTypeMap.h"
#include "UTableCreateHelper.h"
#include "UTableInfoMapper.h"

namespace {

// Lookup ignores the case of the field kind (FTINTEGER), and any kind without its own row, unknown
// text included, falls back to varchar(255).
TEST(FieldKindTypeMapTest, LooksUpSqliteTypesOfFieldKinds) {
  TFieldKindTypeMap map;
  map.SelectKind("SQLite");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ftInteger", "integer"},
      {"FTINTEGER", "integer"},
      {"ftLargeint", "bigint"},
      {"ftBytes", "string"},
      {"ftBoolean", "boolean"},
      {"ftString", "varchar(255)"},
      {"ftDateTime", "datetime"},
      {"ftDate", "date"},
      {"ftTime", "time"},
      {"ftFloat", "double"},
      {"ftBlob", "blob"},
      {"ftWideString", "vargraphic(255)"},
      {"ftMemo", "text"},
      {"ftUnknown", "varchar(255)"},
      {"ftTimeStamp", "timestamp"},
      {"ftSmallint", "varchar(255)"},
      {"ftWideMemo", "varchar(255)"},
      {"ftFMTBcd", "varchar(255)"},
      {"ftAutoInc", "varchar(255)"},
      {"no such kind", "varchar(255)"}};
  for (const auto& [kind, type] : cases) EXPECT_EQ(map.LookupType(kind), type) << kind;
}

// Before any kind is selected, and for a kind with no table such as Oracle, every lookup answers
// empty text.
TEST(FieldKindTypeMapTest, AnswersEmptyWithoutATable) {
  TFieldKindTypeMap map;
  EXPECT_EQ(map.LookupType("ftInteger"), "");
  map.SelectKind("Oracle");
  EXPECT_EQ(map.LookupType("ftInteger"), "");
}

// Each name=kind entry becomes name=type in the same order, through the same SQLite table.
TEST(TableCreateHelperTest, MapsQueryFieldKindsToTypes) {
  TTableCreateHelper helper;
  helper.MapFieldKinds(TStringList{"id=ftLargeint", "name=ftWideString", "n=ftSmallint"}, "Sqlite");
  EXPECT_EQ(helper.GetFieldList(),
            (TStringList{"id=bigint", "name=vargraphic(255)", "n=varchar(255)"}));
}

// Between two SQLite databases types pass unchanged, even varchar() and an empty type.
TEST(DBFieldTypeMapTest, KeepsTypesBetweenSqliteDatabases) {
  TDBFieldTypeMap map;
  map.SetSourceKind("Sqlite");
  map.SetDestKind("SQLite");
  const TStringList types{"a=varchar(50)", "b=varchar()", "c=decimal(10,2)", "d="};
  EXPECT_EQ(*map.MapTypes(types), types);
}

struct DefaultCase {
  std::string In;
  std::string Out;
};

// Simplifying removes one layer of quotes, an N prefix, outer parentheses or a :: cast, undoes
// doubled quotes, reduces (datetime('now')) to now and drops a nextval call entirely.
TEST(TableInfoMapperTest, SimplifiesDefaultValues) {
  const std::vector<DefaultCase> cases = {{"'abc'", "abc"},
                                          {"0", "0"},
                                          {"'it''s'", "it's"},
                                          {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
                                          {"(datetime('now'))", "now"},
                                          {"", ""},
                                          {"'N/A'", "N/A"},
                                          {"(0)", "0"},
                                          {"N'x'", "x"},
                                          {"'a'::character varying", "a"},
                                          {"nextval('s_seq'::regclass)", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(TTableInfoMapper::SimplifyDefaultValue(c.In), c.Out) << c.In;
}

// Source description: id is an autoincrement key, price is not null, the defaults are in SQLite's
// stored form, and there is one unique index.
TTableInfo SourceDescription() {
  TTableInfo info;
  info.FTableName = "src";
  info.FFieldNames = {"id", "name", "price", "born", "free"};
  info.FFieldTypes = {"id=integer", "name=varchar(50)", "price=decimal(10,2)", "born=datetime",
                      "free="};
  info.FNotNulls = {"id=0", "name=0", "price=-1", "born=0", "free=0"};
  info.FPrimaryKeys = {"id=1"};
  info.FAutoIncrements = {"id=-1"};
  info.FDefaultValues = {"name='N/A'", "price=0", "born=(datetime('now'))"};
  info.FIndexes = {"idx_name=name"};
  info.FIndexTypes = {"idx_name=UNIQUE"};
  return info;
}

// Between the same kinds types, stored defaults and indexes stay as they were, but a bare call or
// expression default is wrapped in parentheses while a single word stays; the autoincrement id's
// key mark turns from 1 into -1.
TEST(TableInfoMapperTest, KeepsTheSqliteDescriptionAndMakesAutoIncrementAKey) {
  TTableInfo info = SourceDescription();
  TTableInfoMapper mapper;
  mapper.MapTableInfo(info, "Sqlite", "Sqlite");
  const TTableInfo source = SourceDescription();
  EXPECT_EQ(info.FFieldTypes, source.FFieldTypes);
  EXPECT_EQ(info.FDefaultValues, source.FDefaultValues);
  info.FDefaultValues = {"born=datetime('now')", "name=1+2", "free=word"};
  mapper.MapTableInfo(info, "Sqlite", "Sqlite");
  EXPECT_EQ(info.FDefaultValues,
            (TStringList{"born=(datetime('now'))", "name=(1+2)", "free=word"}));
  EXPECT_EQ(info.FIndexes, source.FIndexes);
  EXPECT_EQ(info.FIndexTypes, source.FIndexTypes);
  EXPECT_EQ(info.FPrimaryKeys, (TStringList{"id=-1"}));
  EXPECT_EQ(info.FAutoIncrements, (TStringList{"id=-1"}));
}

// Across kinds the defaults are simplified, and born's (datetime('now')) becomes empty here
// although SimplifyDefaultValue alone gives now.
TEST(TableInfoMapperTest, SimplifiesDefaultsBetweenDifferentKinds) {
  TTableInfo info = SourceDescription();
  TTableInfoMapper mapper;
  mapper.MapTableInfo(info, "Sqlite", "MySQL");
  EXPECT_EQ(info.FDefaultValues, (TStringList{"name=N/A", "price=0", "born="}));
}

// An autoincrement mark must read as a boolean; "maybe" makes MapTableInfo throw.
TEST(TableInfoMapperTest, RejectsAnAutoIncrementMarkThatIsNoBoolean) {
  TTableInfo info = SourceDescription();
  info.FAutoIncrements = {"id=maybe"};
  TTableInfoMapper mapper;
  EXPECT_THROW(mapper.MapTableInfo(info, "Sqlite", "Sqlite"), Exception);
}

// Map throws when the source dictionary argument is empty.
TEST(TableInfoMapperTest, MapRequiresASourceDictionary) {
  TTableInfoMapper mapper;
  EXPECT_THROW(mapper.Map("Sqlite", "", "t", "Sqlite", "", "u"), Exception);
}

}  // namespace
