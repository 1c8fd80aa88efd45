// The table destination on a real target database: which fields keep a date
// format, equality, the N-to-1 and tables-to-tables item flags, and the
// incremental column's key.
#include <gtest/gtest.h>

#include <string>

#include "SessionDBFixture.h"
#include "SessionParts.h"
#include "TestSupport.h"
#include "UDestBatchDBOptions.h"

namespace {

class DestOptionsTest : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    TargetSql("create table t (id integer, born date, note text)");
  }
};

TEST_F(DestOptionsTest, DateFormatsStayOnlyOnDateFieldsUnlessReadFromAFile) {
  TTableDestOptions d;
  d.SetDestTable("t");
  d.PrepareConvert();
  d.AddField({"id", "yyyy-mm-dd", "", true});
  d.AddField({"born", "yyyy-mm-dd", "", false});
  d.AddStoredField({"note", "dd.mm.yyyy", "-", false});
  EXPECT_EQ(d.FieldDateFormats, (TStringList{"born=yyyy-mm-dd", "note=dd.mm.yyyy"}));
  EXPECT_TRUE(d.IsKeyField(0));
  EXPECT_FALSE(d.IsKeyField(1));
  EXPECT_EQ(d.GetFieldNullIf(2), "-");

  d.ClearFields();
  d.SelectAllDestFields();
  EXPECT_EQ(d.FieldNames, (TStringList{"id", "born", "note"}));
  EXPECT_EQ(d.FieldDateFormats, (TStringList{"born=auto detect"}));
  EXPECT_EQ(d.GetDestDescription(), "DB: " + Dir.File("target.db") + ", Table: t");
}

// A change in the field grid alone (mapping, format, NULLIF text) is a
// change of the session; the key flags are not compared.
TEST_F(DestOptionsTest, FieldListsTakePartInEquality) {
  TTableDestOptions a, b;
  a.SetDestTable("t");
  b.SetDestTable("t");
  a.AddStoredField({"id", "", "", false});
  EXPECT_FALSE(a.IsEqual(b));
  b.AddStoredField({"id", "", "", true});
  EXPECT_TRUE(a.IsEqual(b));
  a.AddStoredField({"born", "yyyy-mm-dd", "", false});
  b.AddStoredField({"born", "dd.mm.yyyy", "", false});
  EXPECT_FALSE(a.IsEqual(b));
  TTableDestOptions c, d;
  c.AddStoredField({"name", "", "NULL", false});
  d.AddStoredField({"name", "", "", false});
  EXPECT_FALSE(c.IsEqual(d));
  TTableDestOptions e, f;
  e.SetDestTable("t");
  e.AddStoredField({"id", "", "", false});
  f.SetDestTable("t");
  f.AddStoredField({"id", "", "", false});
  f.SetLoadType("Update");
  EXPECT_FALSE(e.IsEqual(f));
  TConvertMiscOptions misc;
  EXPECT_THROW(a.IsEqual(misc), Exception);
}

TEST_F(DestOptionsTest, SimilarTablesMarkTheFirstAndLastItem) {
  SourceSql("create table a (id integer)");
  SourceSql("create table b (id integer)");
  SessionParts s("TableSetToTable");
  s.Choice().ItemsOptions().SelectedItems = {"a", "b"};
  EXPECT_FALSE(s.ItemMap->ConfigItem(0));
  EXPECT_TRUE(s.Dest().IsNTo1);
  EXPECT_TRUE(s.Dest().IsFirstItem);
  EXPECT_TRUE(s.ItemMap->ConfigItem(1));
  EXPECT_FALSE(s.Dest().IsFirstItem);
  EXPECT_EQ(s.Source().GetSourceItemName(), "b");
}

TEST_F(DestOptionsTest, FailedTableCreationIsLoggedAndTheItemGoesOn) {
  SourceSql("create table a (id integer)");
  SessionParts s("TableSetToTableSet");
  s.Choice().ItemsOptions().SelectedItems = {"a"};
  s.NToN().Items = {{true, "a", "To Be Created"}};
  TargetSql("create view a as select 1 as id");  // not a table: creating "a" fails
  EXPECT_NO_THROW(s.ItemMap->ConfigItem(0));
  EXPECT_EQ(s.NToN().Items[0].DestName, "a");
  EXPECT_EQ(s.Dest().DestTable(), "a");
  SourceSql("drop table a");  // a source that vanished fails its item
  EXPECT_THROW(s.ItemMap->ConfigItem(0), Exception);
  EXPECT_THROW(s.NToN().GetOriginIndex(1), Exception);
  try {
    s.NToN().GetOriginIndex(3);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TNToNItemMapOptions.GetOriginIndex(3)");
  }
}

// "IncrementalColumn" is written only when set: a session without it saves
// as before, and an older file reads as a copy of every row.
TEST_F(DestOptionsTest, IncrementalColumnIsWrittenOnlyWhenSet) {
  const std::string file = SessionFile();
  const std::string old = "[Load]\nDestTable=t\nLoadType=0\nSaveToSqlFile=\nSqlToSqlEncoding=\n";
  tabulo::test::WriteFile(file, old);
  TTableDestOptions a;
  a.DestTableOptions().LoadFromFile(file, "Load");
  EXPECT_EQ(a.DestTableOptions().IncrementalColumn, "");
  a.DestTableOptions().SaveToFile(file, "Load");
  EXPECT_EQ(tabulo::test::ReadFile(file).find("Incremental"), std::string::npos);

  a.DestTableOptions().IncrementalColumn = "id";
  a.DestTableOptions().IncrementalLookback = 5;
  a.DestTableOptions().SaveToFile(file, "Load");
  EXPECT_NE(tabulo::test::ReadFile(file).find("IncrementalColumn=id"), std::string::npos);
  EXPECT_NE(tabulo::test::ReadFile(file).find("IncrementalLookback=5"), std::string::npos);
  TTableDestOptions b;
  b.DestTableOptions().LoadFromFile(file, "Load");
  EXPECT_EQ(b.DestTableOptions().IncrementalColumn, "id");
  EXPECT_EQ(b.DestTableOptions().IncrementalLookback, 5);
  EXPECT_TRUE(a.DestTableOptions().IsEqual(b.DestTableOptions()));
  b.DestTableOptions().IncrementalLookback = 0;
  EXPECT_FALSE(a.DestTableOptions().IsEqual(b.DestTableOptions()));
  b.DestTableOptions().IncrementalColumn.clear();
  EXPECT_FALSE(a.DestTableOptions().IsEqual(b.DestTableOptions()));
  // Switched off again, the key goes.
  b.DestTableOptions().SaveToFile(file, "Load");
  EXPECT_EQ(tabulo::test::ReadFile(file).find("Incremental"), std::string::npos);
}

// The keys of deleting rows gone from the source and a duration look-back
// are written only when set; an Append keeps its key only to delete by it.
// A tables-to-tables session's incremental choices round-trip, names that
// carry the list's separators included.
TEST_F(DestOptionsTest, DeleteMissingAndSetChoicesAreWrittenOnlyWhenSet) {
  const std::string file = SessionFile();
  tabulo::test::WriteFile(file, "[Load]\nDestTable=t\nLoadType=0\n");
  TTableDestOptions a;
  TDestTableOptions& o = a.DestTableOptions();
  o.LoadFromFile(file, "Load");
  o.UpdateKey = "id";
  o.SaveToFile(file, "Load");
  std::string text = tabulo::test::ReadFile(file);
  for (const char* key : {"DeleteMissing", "AllowMassDelete", "UpdateKey"})
    EXPECT_EQ(text.find(key), std::string::npos) << key;
  EXPECT_EQ(o.MissingRowsKey(), "");

  o.DeleteMissing = true;
  o.AllowMassDelete = true;
  o.IncrementalColumn = "updated_at";
  ASSERT_TRUE(TLookback::Parse("2H", o.IncrementalLookback));
  o.SaveToFile(file, "Load");
  text = tabulo::test::ReadFile(file);
  for (const char* line :
       {"DeleteMissing=-1", "AllowMassDelete=-1", "UpdateKey=id", "IncrementalLookback=2h"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  TTableDestOptions b;
  b.DestTableOptions().LoadFromFile(file, "Load");
  EXPECT_EQ(b.DestTableOptions().MissingRowsKey(), "id");
  EXPECT_EQ(b.DestTableOptions().IncrementalLookback.Seconds(), 7200);
  EXPECT_TRUE(o.IsEqual(b.DestTableOptions()));
  b.DestTableOptions().AllowMassDelete = false;
  EXPECT_FALSE(o.IsEqual(b.DestTableOptions()));

  const std::string setFile = SessionFile() + ".set";
  TDestBatchDBOptions set;
  set.LoadType = "Append";
  set.SaveToFile(setFile, "Set");
  EXPECT_EQ(tabulo::test::ReadFile(setFile).find("Incremental"), std::string::npos);
  set.IncrementalIntegerKey = true;
  set.IncrementalColumns = {{"events", "seq"}, {"odd|name;x", "col,1"}};
  set.SaveToFile(setFile, "Set");
  TDestBatchDBOptions back;
  back.LoadFromFile(setFile, "Set");
  EXPECT_TRUE(set.IsEqual(back));
  EXPECT_EQ(back.IncrementalColumnOf("EVENTS"), "seq");
  EXPECT_EQ(back.IncrementalColumnOf("odd|name;x"), "col,1");
  EXPECT_EQ(back.IncrementalColumnOf("other"), "");
}

}  // namespace
