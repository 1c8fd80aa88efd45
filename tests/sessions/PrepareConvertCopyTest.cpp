// The option objects of every source and destination kind prepare a reader
// and a writer that the record loop copies real tables with; tables-to-
// tables items find or create their tables and keep their maps.
#include <gtest/gtest.h>

#include <string>

#include "SessionDBFixture.h"
#include "SessionParts.h"
#include "UAutoMapper.h"
#include "UBadFileCreator.h"
#include "UGridDataConverter.h"
#include "URecordLoopItem.h"
#include "UUniQuery.h"

namespace {

// The least a session's convert item does: prepare source and destination
// for the item and hand their reader and writer to the record loop.
class TestItem : public TRecordLoopItem {
 public:
  TestItem(TSourceOptions& source, TDestOptions& dest) : S(source), D(dest) {}
  void Prepare() override {
    S.PrepareRun();
    R = S.DataReader();
    if (!D.IsNTo1 || D.IsFirstItem) {
      D.PrepareRun();
      W = D.DataWriter;
    }
    if (W->NeedInitBySourceTableStruct()) W->InitBySourceTableStruct(S.TableStruct());
    if (W->NeedReadSourceSample()) W->ReadSourceSample(S.SampleRows());
  }
  void DoAfterDataReaderOpen() override { Bad.SetDataReader(R); }
  TDataReader* DataReader() const override { return R; }
  TDataWriter* DataWriter() const override { return W; }
  TBadFileCreator* BadFileCreator() const override { return const_cast<TBadFileCreator*>(&Bad); }
  int ErrorsToAllow() const override { return 0; }
  bool IsNTo1() const override { return D.IsNTo1; }
  bool IsFirstItem() const override { return D.IsFirstItem; }
  bool IsLastItem() const override { return D.IsLastItem; }

  TSourceOptions& S;
  TDestOptions& D;
  TDataReader* R = nullptr;
  TDataWriter* W = nullptr;
  TBadFileCreator Bad;
};

class PrepareConvertCopyTest : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    SourceSql("create table people (id integer primary key, name text, born date)");
    SourceSql(
        "insert into people values (1, 'Ann', '2001-02-03'), (2, 'Bo', NULL), (3, 'Cy', "
        "'1999-12-31')");
    SourceSql("create table \"odd [x] \"\"q\"\" t\" (id integer primary key, note text)");
    SourceSql("create unique index odd_note on \"odd [x] \"\"q\"\" t\" (note)");
    SourceSql("insert into \"odd [x] \"\"q\"\" t\" values (1, 'a;b|c'), (2, NULL)");
  }

  // Runs one item of the session through the record loop. The item lives
  // with the session, as a session's convert item does: the writer of the
  // first item of an N-to-1 session serves the later ones.
  void RunItem(SessionParts& s, int index = 0) {
    s.ItemMap->ConfigItem(index);
    if (!Item || &Item->S != &s.Source())
      Item = std::make_unique<TestItem>(s.Source(), s.DestSet->DestOptions());
    TGridDataConverter loop;
    loop.SetConvertItem(Item.get());
    ASSERT_TRUE(loop.Execute());
    s.ItemMap->AfterConvertItem(index);
  }

  std::unique_ptr<TestItem> Item;

  std::string TargetRows(const std::string& sql) {
    TUniQuery q(&Target->GetConnection());
    q.SetSQL(sql);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "," : "") + q.AsString(i);
      out += ";";
    }
    return out;
  }
};

TEST_F(PrepareConvertCopyTest, TableToTableCopiesSelectedColumnsIntoAnExistingTable) {
  TargetSql("create table persons (born text, id integer)");
  SessionParts s("TableToTable");
  auto& src = *TRttiUtil::CheckedCast<TTableSourceOptions>(&s.Source());
  src.SetTableName("people");
  src.SelectColumn(2);
  src.SelectColumn(0);
  s.Dest().SetDestTable("persons");
  s.Dest().SetLoadType("Append");
  s.Dest().AddStoredField({"born", "", "", false});
  s.Dest().AddStoredField({"id", "", "", false});
  s.Save(SessionFile());
  SessionParts loaded("TableToTable");
  loaded.Load(SessionFile());
  RunItem(loaded);
  EXPECT_EQ(TargetRows("select born, id from persons order by id"),
            "2001-02-03,1;,2;1999-12-31,3;");
}

TEST_F(PrepareConvertCopyTest, QueryToTableCopiesTheQueryRows) {
  TargetSql("create table names (id integer, name text)");
  SessionParts s("QueryToTable");
  TRttiUtil::CheckedCast<TQuerySourceOptions>(&s.Source())
      ->SetQuery("select id,\r\nname from people\nwhere id <> 2;\r\n");
  s.Dest().SetDestTable("names");
  s.Dest().SetLoadType("Replace");
  s.Save(SessionFile("q.ulq"));
  SessionParts loaded("QueryToTable");
  loaded.Load(SessionFile("q.ulq"));
  RunItem(loaded);
  EXPECT_EQ(TargetRows("select id, name from names order by id"), "1,Ann;3,Cy;");
}

TEST_F(PrepareConvertCopyTest, SimilarTablesGoIntoOneTableThroughOneWriter) {
  SourceSql("create table people2 (id integer, name text, born date)");
  SourceSql("insert into people2 values (7, 'Di', '2010-10-10')");
  TargetSql("create table everyone (id integer, name text, born date)");
  SessionParts s("TableSetToTable");
  s.Choice().ItemsOptions().SelectedItems = {"people", "people2"};
  s.Dest().SetDestTable("everyone");
  s.Dest().SetLoadType("Append");
  for (int i = 0; i < s.ItemMap->ItemCount(); ++i) RunItem(s, i);
  EXPECT_EQ(TargetRows("select count(*), max(id) from everyone"), "4,7;");
}

TEST_F(PrepareConvertCopyTest, SqlFileDestinationLeavesTheDatabaseAlone) {
  TargetSql("create table persons (id integer, name text, born date)");
  SessionParts s("TableToTable");
  TRttiUtil::CheckedCast<TTableSourceOptions>(&s.Source())->SetTableName("people");
  s.Dest().SetDestTable("persons");
  s.Dest().DestTableOptions().SaveToSqlFile = Dir.File("out.sql");
  RunItem(s);
  EXPECT_EQ(TargetRows("select count(*) from persons"), "0;");
  EXPECT_NE(tabulo::test::ReadFile(Dir.File("out.sql")).find("'Ann'"), std::string::npos);
}

TEST_F(PrepareConvertCopyTest, TablesToTablesCreatesMapsSavesAndReloadsAnOddlyNamedTable) {
  const std::string odd = "odd [x] \"q\" t";
  TargetSql("create table people (id integer, name text)");
  SessionParts s("TableSetToTableSet");
  s.Choice().ItemsOptions().SelectedItems = {"people", odd};
  s.Contain().BatchOptions().LoadType = "Replace";
  s.Contain().PrepareConvert();
  TStringList choices = s.Contain().ExistingTables();
  choices.Add(TAutoMapper::kToBeCreated);
  for (const auto& name : s.Choice().ItemNames().Items())
    s.NToN().Items.push_back({true, name, TAutoMapper::MapTable(name, choices, nullptr)});
  ASSERT_EQ(s.NToN().Items[1].DestName, "To Be Created");
  ASSERT_EQ(s.NToN().Items[0].DestName, "people");
  s.Save(SessionFile("a.ula"));

  SessionParts loaded("TableSetToTableSet");
  loaded.Load(SessionFile("a.ula"));
  ASSERT_EQ(loaded.NToN().ItemCount(), 2);
  RunItem(loaded, 0);  // existing table, no stored map: columns by name
  // The run's item set-up reads the source's columns, not the sample rows
  // the windows show; a sample read afterwards has them again.
  EXPECT_EQ(loaded.Source().OriginColumns().Count(), 3);
  EXPECT_TRUE(loaded.Source().SampleRows().empty());
  loaded.Source().PrepareConvert();
  EXPECT_EQ(loaded.Source().SampleRows().size(), 3u);
  RunItem(loaded, 1);  // created under the source's own name, indexes after the rows
  EXPECT_EQ(TargetRows("select id, name from people order by id"), "1,Ann;2,Bo;3,Cy;");
  EXPECT_EQ(TargetRows("select id, note from \"odd [x] \"\"q\"\" t\" order by id"), "1,a;b|c;2,;");
  EXPECT_EQ(
      TargetRows("select count(*) from sqlite_master where type='index' and tbl_name='" + odd + "'")
          .substr(0, 1),
      "1");
  EXPECT_EQ(loaded.NToN().Items[1].DestName, odd);
  EXPECT_EQ(loaded.NToN().DestColumnOptions().GetFieldsMap(odd), "-1;id;id;;0|-1;note;note;;0");

  // The run's names and maps are saved; the next run uses the stored map.
  loaded.Save(SessionFile("a.ula"));
  SessionParts again("TableSetToTableSet");
  again.Load(SessionFile("a.ula"));
  EXPECT_EQ(again.FirstDifference(loaded), -1);
  EXPECT_EQ(again.NToN().Items[1].DestName, odd);
  RunItem(again, 1);
  EXPECT_FALSE(again.NToN().DestColumnOptions().Created);
  EXPECT_EQ(TargetRows("select count(*) from \"odd [x] \"\"q\"\" t\""), "2;");
}

TEST_F(PrepareConvertCopyTest, AutomaticMappingFindsTablesAndFieldsByName) {
  TStringList choices{"Orders", "order_date", "To Be Created"};
  EXPECT_EQ(TAutoMapper::MapTable("orders.bak", choices, nullptr), "Orders");
  EXPECT_EQ(TAutoMapper::MapTable("c:\\data\\ORDERS.csv", choices, nullptr), "Orders");
  EXPECT_EQ(TAutoMapper::MapTable("unknown", choices, nullptr), "To Be Created");
  auto map = TAutoMapper::MapFields({"Order.Date", "ID", "zzz"}, {"id", "Order_Date", "x"});
  EXPECT_EQ(map, (std::vector<int>{1, 0, 2}));  // the last by position
  map = TAutoMapper::MapFields({"a", "zzz"}, {"a", "b", "c"});
  EXPECT_EQ(map, (std::vector<int>{0, -1}));
}

}  // namespace
