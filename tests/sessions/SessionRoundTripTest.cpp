// Saving and loading the option objects of sessions of all four kinds: what
// is saved loads back equal, with hostile names in every list.
#include <gtest/gtest.h>

#include <string>

#include "SessionDBFixture.h"
#include "SessionParts.h"
#include "UIniFile.h"
#include "UStrUtils.h"

namespace {

// The names hold quotes, brackets, spaces, the list separators ; | , = # and non-ASCII letters, so
// every list the session writes must escape them.
const std::string kTableA = "my \"odd\" [table] a";
const std::string kTableB = "semi;colon|pipe,comma=eq#hash";
const std::string kTableC = "Grüße";

class SessionRoundTripTest : public SessionDBFixture {
 protected:
  void SetUp() override {
    SessionDBFixture::SetUp();
    for (const auto& t : {kTableA, kTableB, kTableC}) {
      // SQL quoting doubles an embedded quote, so my "odd" becomes "my ""odd"" [table] a".
      std::string q = "\"" + ReplaceAll(t, "\"", "\"\"") + "\"";
      // Both databases get the same tables, so each session finds its source and its destination.
      // The column "na;me" contains the separator of field maps.
      SourceSql("create table " + q + " (id integer, \"na;me\" text, born date)");
      TargetSql("create table " + q + " (id integer, \"na;me\" text, born date)");
    }
  }

  void FillCommon(SessionParts& s) {
    s.Rows->LoadRowsType = "Part";
    s.Rows->LoadRows = 100;
    s.Rows->SkipRows = 5;
    s.Misc->ErrorsToAllow = 0;
    // The log path contains a space.
    s.Misc->LogFile = Dir.File("run log.txt");
  }

  void FillDest(SessionParts& s) {
    TTableDestOptions& d = s.Dest();
    d.SetDestTable(kTableA);
    d.SetLoadType("Upsert");
    d.DestTableOptions().UpdateKey = "id";
    d.DestTableOptions().SqlToSqlEncoding = "UTF-8";
    d.PrepareConvert();  // the field types come from the table
    d.AddStoredField({"id", "", "", false});
    d.AddStoredField({"na;me", "", "NULL", false});
    d.AddStoredField({"born", "yyyy-mm-dd", "0000-00-00", false});
  }

  // Saves, loads into a fresh object set and checks every model and the
  // parts IsEqual does not compare.
  void ExpectRoundTrip(SessionParts& saved, const std::string& file) {
    saved.Save(file);
    SessionParts loaded(saved.Kind->ConvertType);
    loaded.Load(file);
    // On failure the message prints the saved file.
    EXPECT_EQ(saved.FirstDifference(loaded), -1) << ReadFile(file);
    // Dest() assumes a table destination, so the field lists are compared only for that type.
    if (saved.Kind->DestType == "Table") {
      EXPECT_EQ(loaded.Dest().FieldNames, saved.Dest().FieldNames);
      EXPECT_EQ(loaded.Dest().FieldDateFormats, saved.Dest().FieldDateFormats);
      EXPECT_EQ(loaded.Dest().FieldNullIfs, saved.Dest().FieldNullIfs);
    }
    // A second save of the loaded objects writes the same file.
    std::string first = ReadFile(file);
    loaded.Save(file);
    // The file must match byte for byte: a loaded session writes back exactly what it read.
    EXPECT_EQ(ReadFile(file), first);
  }
  static std::string ReadFile(const std::string& f) { return tabulo::test::ReadFile(f); }
};

TEST_F(SessionRoundTripTest, TableToTableRoundTrips) {
  SessionParts s("TableToTable");
  FillCommon(s);
  auto& src = *TRttiUtil::CheckedCast<TTableSourceOptions>(&s.Source());
  src.SetTableName(kTableB);
  src.PrepareConvert();
  // Columns are selected out of order, 2 before 0, and that order must survive the round trip.
  src.SelectColumn(2);
  src.SelectColumn(0);
  FillDest(s);
  ExpectRoundTrip(s, SessionFile("t.uld"));
}

TEST_F(SessionRoundTripTest, QueryToTableRoundTripsItsTextExactly) {
  SessionParts s("QueryToTable");
  FillCommon(s);
  auto& src = *TRttiUtil::CheckedCast<TQuerySourceOptions>(&s.Source());
  // The query mixes CRLF, LF and lone CR line ends with a literal "{<br>}", the form the file uses
  // for line breaks in Sql values. The text must still come back exactly.
  src.SetQuery("select id,\r\n  \"na;me\"\nfrom \"" + kTableC + "\"\rwhere id > 0 -- {<br>}\r\n");
  FillDest(s);
  ExpectRoundTrip(s, SessionFile("q.ulq"));
  SessionParts loaded("QueryToTable");
  loaded.Load(SessionFile("q.ulq"));
  EXPECT_EQ(TRttiUtil::CheckedCast<TQuerySourceOptions>(&loaded.Source())->GetQuery(),
            src.GetQuery());
}

TEST_F(SessionRoundTripTest, SimilarTablesToOneTableRoundTrips) {
  SessionParts s("TableSetToTable");
  FillCommon(s);
  s.Choice().ItemsOptions().SelectedItems = {kTableA, kTableB, kTableC};
  // Makes kTableA the current item; after loading, its name is the source item name.
  s.SourceSet->SelectItem(0);
  s.Source().SelectColumn(1);
  s.Source().SelectColumn(0);
  FillDest(s);
  ExpectRoundTrip(s, SessionFile("s.uls"));
  SessionParts loaded("TableSetToTable");
  loaded.Load(SessionFile("s.uls"));
  EXPECT_EQ(loaded.Source().SelectedColumns(), s.Source().SelectedColumns());
  EXPECT_EQ(loaded.Source().GetSourceItemName(), kTableA);
}

TEST_F(SessionRoundTripTest, TablesToTablesRoundTripsMapsAndUnselectedRows) {
  SessionParts s("TableSetToTableSet");
  FillCommon(s);
  s.Choice().ItemsOptions().SelectedItems = {kTableA, kTableB, kTableC};
  s.Contain().BatchOptions().LoadType = "Struct Only";
  s.NToN().Items = {
      {true, kTableA, "To Be Created"}, {false, kTableB, kTableB}, {true, kTableC, "x y"}};
  s.NToN().DestColumnOptions().SetFieldsMap(kTableC,
                                            "-1;id;id;;-1|0;na;me;;;0|-1;born;born;dd,mm;0");
  s.NToN().DestColumnOptions().SetFieldsMap(kTableA, "-1;id;id;;0");
  ExpectRoundTrip(s, SessionFile("a.ula"));
  SessionParts loaded("TableSetToTableSet");
  loaded.Load(SessionFile("a.ula"));
  EXPECT_EQ(loaded.NToN().Items, s.NToN().Items);
  // ItemCount counts only the two entries whose flag is true, while Items keeps all three.
  EXPECT_EQ(loaded.NToN().ItemCount(), 2);
  EXPECT_EQ(loaded.Contain().BatchOptions().LoadType, "Struct Only");
}

TEST_F(SessionRoundTripTest, PlainNamesAreWrittenInTheOlderForms) {
  SessionParts s("TableSetToTableSet");
  s.Choice().ItemsOptions().SelectedItems = {"a", "b c"};
  s.NToN().Items = {{true, "a", "To Be Created"}, {false, "b c", "b c"}};
  s.NToN().DestColumnOptions().SetFieldsMap("b c", "-1;id;id;;0|0;note;;;0");
  s.Save(SessionFile("p.ula"));
  TIniFile ini(SessionFile("p.ula"));
  // Only the name with a space is quoted.
  EXPECT_EQ(ini.ReadString("Load", "SelectedItems", ""), "a,\"b c\"");
  // A true flag is written as -1 and a false one as 0; the names are not quoted here.
  EXPECT_EQ(ini.ReadString("Load", "TableMaps", ""), "-1;a;To Be Created|0;b c;b c");
  // The whole "name=map" entry is quoted because the name contains a space.
  EXPECT_EQ(ini.ReadString("Load", "FieldsMaps", ""), "\"b c=-1;id;id;;0|0;note;;;0\"");
}

TEST_F(SessionRoundTripTest, ReadAsOneInstantIsOnUnlessTheSessionTurnsItOff) {
  for (const char* kind :
       {"TableToTable", "QueryToTable", "TableSetToTable", "TableSetToTableSet"}) {
    SCOPED_TRACE(kind);
    const std::string file = SessionFile(std::string(kind) + ".ses");
    SessionParts s(kind);
    // Each kind builds only one of the two source types, so exactly one of these casts succeeds.
    if (auto* table = dynamic_cast<TTableSourceOptions*>(&s.Source())) table->SetTableName(kTableA);
    if (auto* query = dynamic_cast<TQuerySourceOptions*>(&s.Source()))
      query->SetQuery("select 1 as a");
    // TableSet kinds need a selected item.
    if (s.Kind->SourceType == "TableSet") s.Choice().ItemsOptions().SelectedItems = {kTableA};
    EXPECT_TRUE(s.Source().ReadAsOneInstant);
    s.Source().ReadAsOneInstant = false;
    s.Save(file);
    EXPECT_EQ(TIniFile(file).ReadString("Load", "ReadAsOneInstant", ""), "0");
    SessionParts loaded(kind);
    loaded.Load(file);
    EXPECT_FALSE(loaded.Source().ReadAsOneInstant);
    // IsEqual compares ReadAsOneInstant, so switching it back on makes the sets differ.
    EXPECT_TRUE(s.SourceSet->IsEqual(*loaded.SourceSet));
    loaded.Source().ReadAsOneInstant = true;
    EXPECT_FALSE(s.SourceSet->IsEqual(*loaded.SourceSet));
    // A file written before the key reads as on.
    tabulo::test::WriteFile(file, ReplaceAll(ReadFile(file), "ReadAsOneInstant=0", ""));
    SessionParts old(kind);
    old.Load(file);
    EXPECT_TRUE(old.Source().ReadAsOneInstant);
  }
}

TEST_F(SessionRoundTripTest, SavingKeepsKeysAndSectionsItDoesNotWrite) {
  std::string file = SessionFile("keep.uld");
  // Gives the file keys and a section the models do not write, and an ErrorsToAllow value the save
  // must replace.
  tabulo::test::WriteFile(file, "[SourceDB]\nDatabase=/x.db\n[Load]\nMyKey=1\nErrorsToAllow=3\n");
  SessionParts s("TableToTable");
  s.Save(file);
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("SourceDB", "Database", ""), "/x.db");
  EXPECT_EQ(ini.ReadString("Load", "MyKey", ""), "1");
  // The save writes the model's own value, 50 on a new object, over the file's 3.
  EXPECT_EQ(ini.ReadString("Load", "ErrorsToAllow", ""), "50");
  TStringList keys;
  ini.ReadSection("Load", keys);
  // Existing keys keep their places at the top of the section, so the new keys follow them, with
  // ConvertType first.
  EXPECT_EQ(keys[0], "MyKey");
  EXPECT_EQ(keys[2], "ConvertType");
}

}  // namespace
