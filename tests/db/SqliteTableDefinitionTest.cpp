// A table's own definition made again under another name: the name is
// found however the source wrote it, and indexes follow the new table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "USqliteTableCreator.h"
#include "USqliteTableDefinition.h"
#include "UStringList.h"
#include "UTableInfo.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

TEST(SqliteTableDefinitionTest, RenamesTheTableHoweverItsNameIsWritten) {
  struct Case {
    const char* Create;
    const char* Table;
    const char* Expected;
  } cases[] = {
      {"create table plain(a int(11))", "plain", "CREATE TABLE [new t](a int(11))"},
      {"create table \"with \"\" quote\" (a)", "with \" quote", "CREATE TABLE [new t] (a)"},
      {"create table [br acket](a)", "br acket", "CREATE TABLE [new t](a)"},
      {"create table `tick`/* c */(a)", "tick", "CREATE TABLE [new t]/* c */(a)"},
      {"create table 'single'(a)", "single", "CREATE TABLE [new t](a)"},
      {"create table if not exists main.qualified(a any) strict", "qualified",
       "CREATE TABLE [new t](a any) strict"},
      {"create virtual table ft using fts5(body, tokenize = 'porter')", "ft",
       "CREATE VIRTUAL TABLE [new t] using fts5(body, tokenize = 'porter')"},
  };
  tabulo::test::TempDir dir;
  TUniConnection c;
  tabulo::test::OpenTestDatabase(c, dir.File("def.db"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Create);
    c.ExecSQL(k.Create);
    TSqliteTableDefinition definition;
    ASSERT_TRUE(definition.Read(c, k.Table));
    EXPECT_EQ(definition.Name(), k.Table);
    EXPECT_EQ(definition.CreateTableSql("[new t]"), k.Expected);
  }
  TSqliteTableDefinition none;
  EXPECT_FALSE(none.Read(c, "missing"));
  c.ExecSQL("create view v as select 1");
  EXPECT_FALSE(none.Read(c, "v"));
}

TEST(SqliteTableDefinitionTest, IndexesGoOnTheNewTableUnderNewNames) {
  tabulo::test::TempDir dir;
  TUniConnection c;
  tabulo::test::OpenTestDatabase(c, dir.File("def.db"));
  c.ExecSQL(
      "create table t(a text unique, b int);"
      "create index \"t a\" on \"t\" (a desc) where b > 0;"
      "create unique index like_idx on t(lower(a) collate nocase, b)");
  TSqliteTableDefinition definition;
  ASSERT_TRUE(definition.Read(c, "T"));
  TTableInfo info;
  info.FTableName = "copy";
  TSqliteTableCreator namer;
  namer.SetTableInfo(&info);
  TStringList used;
  used.Add("copy");
  const std::vector<std::string> sqls = definition.CreateIndexSqls("[copy]", namer, used);
  ASSERT_EQ(sqls.size(), 2u);
  EXPECT_EQ(sqls[0], "CREATE INDEX [ta_copy] on [copy] (a desc) where b > 0");
  EXPECT_EQ(sqls[1], "CREATE UNIQUE INDEX [like_idx_copy] on [copy](lower(a) collate nocase, b)");
}

}  // namespace
