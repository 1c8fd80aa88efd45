// Table and query sources on a real source database: samples, the reader of
// the run, descriptions and the keys they read.
#include <gtest/gtest.h>

#include <string>

#include "SessionDBFixture.h"
#include "UDBTableStruct.h"
#include "UQuerySourceOptions.h"
#include "UTableSourceOptions.h"

namespace {

class SourceOptionsTest : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    SourceSql("create table people (id integer, name text, born date)");
    for (int i = 1; i <= 12; ++i)
      SourceSql("insert into people values (" + std::to_string(i) + ", 'n" + std::to_string(i) +
                "', '2020-01-0" + std::to_string(i % 9 + 1) + "')");
  }

  // Every row of the reader as "a|b|c" lines.
  static std::vector<std::string> ReadAll(TDataReader& r) {
    std::vector<std::string> rows;
    r.Open();
    r.GotoIndex(1);
    for (; r.HasNext(); r.Next()) {
      std::string line;
      for (int j = 0; j < r.GetFieldCount(); ++j) line += (j ? "|" : "") + r.GetValue(j);
      rows.push_back(line);
    }
    r.Close();
    return rows;
  }
};

TEST_F(SourceOptionsTest, TableSampleHoldsColumnNamesAndTenRows) {
  TTableSourceOptions t;
  t.SetTableName("people");
  t.PrepareConvert();
  EXPECT_EQ(t.OriginColumns(), (TStringList{"id", "name", "born"}));
  ASSERT_EQ(t.SampleRows().size(), 10u);
  EXPECT_EQ(t.SampleRows()[9], (TStringList{"10", "n10", "2020-01-02"}));
}

TEST_F(SourceOptionsTest, ColumnsListedOutOfOrderAreDeliveredInThatOrder) {
  std::string file = SessionFile();
  tabulo::test::WriteFile(file,
                          "[Load]\nColumns=3|1\nSourceTable=people\n"
                          "Sql=select id, name,{<br>}born from people;  \n");
  TTableSourceOptions t;
  t.LoadFromFile(file, "Load");
  t.PrepareRun();
  EXPECT_EQ(t.BuildSelectSql(), "select [born],[id] from [people]");
  auto rows = ReadAll(*t.DataReader());
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "2020-01-02|1");

  TQuerySourceOptions q;
  q.LoadFromFile(file, "Load");
  q.PrepareRun();
  rows = ReadAll(*q.DataReader());
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "2020-01-02|1");
}

// The structure of a run, whether its sample was read by the run or by the
// item's set-up just before, is the one the table gives on its own: an
// untyped column has the kind of an empty result, not of its first value,
// and a generated column is left out.
TEST_F(SourceOptionsTest, TheStructureOfARunIsTheTablesOwn) {
  SourceSql(
      "create table m (id integer, x, note text, total real generated always as (id * 2) stored);"
      "insert into m (id, x, note) values (1, 5, 'a'), (2, 'b', 'c')");
  TDBTableStruct own;
  own.SetFactory(Source.get());
  own.SetTableName("m");
  own.FillStruct();
  for (const bool kept : {false, true}) {
    TTableSourceOptions t;
    t.SetTableName("m");
    if (kept) {
      t.PrepareConvert();
      t.KeepPreparedForRun();
    }
    t.PrepareRun();
    const TTableStruct& s = t.TableStruct();
    EXPECT_EQ(s.AllFieldNames(), own.AllFieldNames()) << kept;
    EXPECT_EQ(s.AllFieldNames(), (TStringList{"id", "x", "note"})) << kept;
    EXPECT_EQ(s.FieldDBTypes(), own.FieldDBTypes()) << kept;
    EXPECT_EQ(s.FieldKinds(), own.FieldKinds()) << kept;
    EXPECT_EQ(s.FindFieldKind("x"), own.FindFieldKind("x")) << kept;
  }
}

TEST_F(SourceOptionsTest, UnknownColumnsSelectEveryColumn) {
  TTableSourceOptions t;
  t.SetTableName("people");
  t.SelectColumn(7);
  t.PrepareRun();
  EXPECT_EQ(t.SelectedColumns(), (TStringList{"0", "1", "2"}));
  EXPECT_EQ(ReadAll(*t.DataReader())[11], "12|n12|2020-01-04");
}

TEST_F(SourceOptionsTest, QueryTextRunsWithoutItsFinalSemicolon) {
  TQuerySourceOptions q;
  q.SetQuery("  select * from people where id < 3 ;  ");
  EXPECT_EQ(q.GetRunSql(), "select * from people where id < 3 ");
  q.PrepareRun();
  EXPECT_EQ(ReadAll(*q.DataReader()).size(), 2u);
  EXPECT_EQ(q.SampleRows().size(), 2u);
}

TEST_F(SourceOptionsTest, SourceErrorsReachTheCaller) {
  TTableSourceOptions t;
  t.SetTableName("missing");
  EXPECT_THROW(t.PrepareConvert(), Exception);
  TQuerySourceOptions q;
  q.SetQuery("select nonsense from");
  EXPECT_THROW(q.PrepareConvert(), Exception);
}

TEST_F(SourceOptionsTest, DescriptionsShortenLongQueriesAndNameTheDatabase) {
  TQuerySourceOptions q;
  std::string s84(84, 'x'), s90(90, 'y');
  q.SetQuery(s84);
  EXPECT_EQ(q.GetSourceDescription(), s84);
  q.SetQuery(s90);
  EXPECT_EQ(q.GetSourceDescription(), std::string(80, 'y') + " ...");
  q.SetQuery(std::string(79, 'a') + "ééééé" + "b");  // a cut never splits a letter
  EXPECT_EQ(q.GetSourceDescription(), std::string(79, 'a') + "é ...");
  EXPECT_EQ(q.GetSourceItemName(), "Data");

  TTableSourceOptions t;
  t.SetTableName(" people ");
  EXPECT_EQ(t.GetSourceDescription(), "DB: " + Dir.File("source.db") + ", Table: people");
  EXPECT_EQ(t.GetSourceItemName(), "people");
}

TEST_F(SourceOptionsTest, OlderKeysAndTheUnloadSectionAreRead) {
  std::string file = SessionFile();
  tabulo::test::WriteFile(file,
                          "[Load]\nTable=people\nSchema=main\nSelectedFields=a,b\n"
                          "[Unload]\nSourceTable=people\nUnloadFields= \"a b\" , id\n");
  TTableSourceOptions t;
  t.LoadFromFile(file, "Load");
  EXPECT_EQ(t.GetTableName(), "people");
  EXPECT_EQ(t.GetSchemaName(), "main");
  EXPECT_TRUE(t.GetSelectedFieldNames().Empty());  // "SelectedFields" counts only in "Unload"
  TTableSourceOptions u;
  u.LoadFromFile(file, "Unload");
  EXPECT_EQ(u.GetSelectedFieldNames(), (TStringList{"a b", "id"}));
}

TEST_F(SourceOptionsTest, ShownViewsFollowTheTables) {
  SourceSql("create view v_people as select id from people");
  SourceSql("create table alpha (x)");
  std::string file = SessionFile();
  tabulo::test::WriteFile(file, "[Load]\nShowViews=true\n");
  TSourceSchemaOptions s;
  EXPECT_EQ(s.TableNames(), (TStringList{"alpha", "people"}));
  s.LoadFromFile(file, "Load");
  EXPECT_EQ(s.TableNames(), (TStringList{"alpha", "people", "v_people"}));
}

}  // namespace
