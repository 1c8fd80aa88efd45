// Table and query sources on a real source database: samples, the reader of
// the run, descriptions and the keys they read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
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

// The rows "auto detect" weighs: up to 1,000, spread over a table by rowid
// from its first rows to its last; the first ones of a query, a view or a
// table without rowid. The screens' sample stays at ten rows, and the
// reader goes on to read what it read before.
TEST_F(SourceOptionsTest, DetectionRowsSpreadOverATableFromStartToEnd) {
  SourceSql("create table big (id integer primary key, d text);"
            "insert into big select x * 3, 'd' || x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 20000) select x from c);"
            "create table named (rowid text, oid text, d text);"
            "insert into named select x, x, x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 3000) select x from c);"
            "create table keyed (k integer primary key, d text) without rowid;"
            "insert into keyed select x, x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 3000) select x from c);"
            "create view seen as select * from big");
  const auto ids = [](const std::vector<TStringList>& rows) {
    std::vector<long long> out;
    for (const TStringList& row : rows) out.push_back(std::stoll(row[0]));
    return out;
  };
  const struct {
    const char* Table;
    bool Spread;  // reaches the table's last row
  } cases[] = {{"big", true}, {"named", true}, {"keyed", false}, {"seen", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Table);
    TTableSourceOptions t;
    t.SetTableName(c.Table);
    t.PrepareConvert();
    EXPECT_EQ(t.SampleRows().size(), 10u);
    const std::vector<long long> got = ids(t.DetectionRows());
    ASSERT_EQ(got.size(), 1000u);
    const long long last = std::string(c.Table) == "big" || std::string(c.Table) == "seen"
                               ? 60000
                               : 3000;
    const bool hasLast = std::find(got.begin(), got.end(), last) != got.end();
    EXPECT_EQ(hasLast, c.Spread);
    EXPECT_EQ(std::set<long long>(got.begin(), got.end()).size(), got.size());
    // The reader reads the sample again, and after PrepareRun the run.
    auto rows = ReadAll(*t.DataReader());
    EXPECT_EQ(rows.size(), 10u);
    t.PrepareRun();
    EXPECT_EQ(t.DetectionRows().size(), 1000u);
    EXPECT_EQ(ReadAll(*t.DataReader()).size(), size_t(last == 60000 ? 20000 : 3000));
  }
  TQuerySourceOptions q;
  q.SetQuery("select id, d from big order by id desc");
  q.PrepareConvert();
  const std::vector<long long> got = ids(q.DetectionRows());
  ASSERT_EQ(got.size(), 1000u);
  EXPECT_EQ(got.front(), 60000);
  EXPECT_EQ(got.back(), 60000 - 999 * 3);
}

// A table of fewer rows than are weighed gives every row, however far
// apart its rowids lie, and its reader goes on as before.
TEST_F(SourceOptionsTest, DetectionRowsOfASmallTableAreAllItsRows) {
  SourceSql("create table clustered (id integer primary key, d text);"
            "insert into clustered select x, 'd' || x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 600) select x from c);"
            "insert into clustered values (1000000000, 'far')");
  for (const bool run : {false, true}) {
    SCOPED_TRACE(run);
    TTableSourceOptions t;
    t.SetTableName("clustered");
    t.PrepareConvert();
    if (run) t.PrepareRun();
    const std::vector<TStringList> rows = t.SelectedDetectionRows(std::vector<int>{1});
    ASSERT_EQ(rows.size(), 601u);
    EXPECT_EQ(rows[599][1], "d600");
    EXPECT_EQ(rows[600][1], "far");
    EXPECT_EQ(t.DetectionRows().size(), 601u);
    EXPECT_EQ(ReadAll(*t.DataReader()).size(), run ? 601u : 10u);
  }
}

// The rows of a few fields read alone (only their columns selected, the
// table's columns taken from the item's sample in a run) are the rows of
// every column with the others' texts left empty, spread or not, and the
// reader reads what it read before.
TEST_F(SourceOptionsTest, DetectionRowsOfSomeFieldsAreThoseOfEveryColumnWithTheOthersEmpty) {
  SourceSql("create table big (id integer primary key, \"we\"\"ird\" date, d text);"
            "insert into big select x * 3, '2020-01-0' || (x % 9 + 1), 'd' || x from (with "
            "recursive c(x) as (select 1 union all select x + 1 from c where x < 5000) "
            "select x from c);"
            "create table named (rowid text, oid text, d text);"
            "insert into named select x, x, x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 3000) select x from c);"
            "create table keyed (k integer primary key, d text) without rowid;"
            "insert into keyed select x, x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 30) select x from c);"
            "create view seen as select * from big");
  const struct {
    const char* Table;
    std::vector<int> Fields;
    size_t Rows;
  } cases[] = {{"big", {1}, 5000},   {"big", {0, 2}, 5000}, {"named", {1}, 3000},
               {"keyed", {1}, 30},   {"seen", {1, 2}, 5000}, {"people", {2}, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Table);
    for (const bool run : {false, true}) {
      TTableSourceOptions t;
      t.SetTableName(c.Table);
      t.PrepareConvert();
      if (run) t.PrepareRun();
      const std::vector<TStringList> some = t.SelectedDetectionRows(c.Fields);
      std::vector<TStringList> every = t.SelectedDetectionRows();
      for (TStringList& row : every)
        for (int i = 0; i < row.Count(); ++i)
          if (std::find(c.Fields.begin(), c.Fields.end(), i) == c.Fields.end()) row[i].clear();
      EXPECT_EQ(some.size(), std::min<size_t>(c.Rows, 1000));
      EXPECT_EQ(some, every);
      EXPECT_EQ(ReadAll(*t.DataReader()).size(), run ? c.Rows : 10u);
    }
  }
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
