#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataAccessFixture.h"
#include "UException.h"
#include "USqliteStatement.h"
#include "UUniConnection.h"
#include "UUniMetaData.h"
#include "UUniQuery.h"

namespace {
class UniMetaDataTest : public DataAccessFixture {
 protected:
  void SetUp() override {
    DataAccessFixture::SetUp();
    // The autoincrement key makes SQLite add sqlite_sequence, and the unique column adds
    // sqlite_autoindex_people_1; the tests expect both. The table named it's puts a quote into
    // names passed from outside.
    Conn.ExecSQL(
        "create table people(id integer primary key autoincrement, name VARCHAR(50) not null "
        "default 'abc', "
        "price decimal(10,2) not null default 0, notes TEXT, code char(3) unique, misc);"
        "create index ix_people on people(name, price);"
        "create view v_people as select name from people;"
        "create table \"it's\"(a);");
  }
  // Every row of kind, the given columns joined with "|".
  std::vector<std::string> Rows(const std::string& kind, const std::string& table,
                                const std::vector<std::string>& columns) {
    TUniMetaData md(&Conn);
    md.SetMetaDataKind(kind);
    // An empty table name sets no restriction, so every row of the kind is listed.
    if (!table.empty()) md.Restrictions().SetValue("TABLE_NAME", table);
    std::vector<std::string> rows;
    for (md.Open(); !md.Eof(); md.Next()) {
      std::string r;
      // A value that is empty still takes its slot, so a column with only a name and a nullable
      // flag reads as "misc|||||1|".
      for (const auto& c : columns) r += (r.empty() ? "" : "|") + md.FieldByName(c);
      rows.push_back(r);
    }
    return rows;
  }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(UniMetaDataTest, TablesAndViewsByTypeOrderedByName) {
  TUniMetaData md(&Conn);
  md.SetMetaDataKind("Tables");
  md.Restrictions().SetValue("TABLE_TYPE", "TABLE");
  V tables;
  for (md.Open(); !md.Eof(); md.Next()) tables.push_back(md.FieldByName("TABLE_NAME"));
  // Names come back sorted, so it's comes before people.
  EXPECT_EQ(tables, (V{"it's", "people", "sqlite_sequence"}));
  md.Restrictions().SetValue("TABLE_TYPE", "VIEW");
  // Opening again runs the listing afresh with the changed type restriction.
  md.Open();
  ASSERT_FALSE(md.Eof());
  EXPECT_EQ(md.FieldByName("table_name"), "v_people");
  EXPECT_EQ(md.FieldByName("TABLE_TYPE"), "VIEW");
  md.Next();
  EXPECT_TRUE(md.Eof());
}

TEST_F(UniMetaDataTest, ColumnsSplitDeclaredTypesAndReportNullabilityAndDefaults) {
  const V cols = {"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH",  "DATA_PRECISION",
                  "DATA_SCALE",  "NULLABLE",  "DEFAULT_VALUE"};
  // The declared type is split: VARCHAR(50) gives length 50, decimal(10,2) gives precision 10 and
  // scale 2, and a column with no declared type leaves DATA_TYPE empty. Defaults are kept as
  // written, quotes included.
  EXPECT_EQ(Rows("Columns", "people", cols),
            (V{"id|INTEGER||||1|", "name|VARCHAR|50|||0|'abc'", "price|decimal||10|2|0|0",
               "notes|TEXT||||1|", "code|char|3|||1|", "misc|||||1|"}));
  // Names from outside are values, not SQL: a quote in a name is harmless.
  EXPECT_EQ(Rows("Columns", "it's", {"COLUMN_NAME"}), V{"a"});
  // A name shaped to close a quoted literal matches no table and yields no rows.
  EXPECT_EQ(Rows("Columns", "x') union select 1,2,3,4 --", {"COLUMN_NAME"}), V{});
}

TEST_F(UniMetaDataTest, IndexesAndTheirColumnsInIndexOrder) {
  V indexes = Rows("Indexes", "people", {"INDEX_NAME", "UNIQUE"});
  std::sort(indexes.begin(), indexes.end());
  // Only the unique index on code reports UNIQUE 1.
  EXPECT_EQ(indexes, (V{"ix_people|0", "sqlite_autoindex_people_1|1"}));
  V columns = Rows("IndexColumns", "people", {"INDEX_NAME", "COLUMN_NAME", "COLUMN_POSITION"});
  std::sort(columns.begin(), columns.end());
  // Positions count from 1 in index order: name before price.
  EXPECT_EQ(columns,
            (V{"ix_people|name|1", "ix_people|price|2", "sqlite_autoindex_people_1|code|1"}));
  EXPECT_EQ(Rows("Indexes", "missing", {"INDEX_NAME"}), V{});
}

TEST_F(UniMetaDataTest, UnknownKindAndUnknownColumnRaise) {
  TUniMetaData md(&Conn);
  md.SetMetaDataKind("Procedures");
  EXPECT_THROW(md.Open(), Exception);
  md.SetMetaDataKind("Tables");
  md.Open();
  EXPECT_THROW(md.FieldByName("NOPE"), Exception);
}

// A pragma statement's text names its schema and its argument as quoted
// texts: hostile names run as the table-valued form of the pragma runs.
TEST_F(UniMetaDataTest, PragmaTextsQuoteTheSchemaAndTheArgument) {
  Conn.ExecSQL("attach ':memory:' as \"we\"\"ird\"; create table \"we\"\"ird\".\"it's\"(b, c)");
  const auto names = [this](const std::string& sql) {
    TUniQuery q(&Conn);
    q.SetSQL(sql);
    V out;
    for (q.Open(); !q.Eof(); q.Next()) out.push_back(q.AsString(1));
    return out;
  };
  // With no schema given, the main table's single column a is found, not b and c from the attached
  // one.
  EXPECT_EQ(names(SqlitePragmaSql("table_xinfo", "", "it's")), V{"a"});
  EXPECT_EQ(names(SqlitePragmaSql("table_xinfo", "we\"ird", "it's")), (V{"b", "c"}));
  EXPECT_EQ(names(SqlitePragmaSql("table_info", "", "x') union select 1,2,3,4 --")), V{});
  // A name holding a zero byte gives empty text instead of a statement.
  EXPECT_EQ(SqlitePragmaSql("table_info", "", std::string("a\0b", 3)), "");
}
