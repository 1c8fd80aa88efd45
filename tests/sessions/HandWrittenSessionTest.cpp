// Session files written by hand or by older versions: unknown keys, wrong
// types, missing keys and the older spellings of keys and lists.
#include <gtest/gtest.h>

#include <string>

#include "SessionDBFixture.h"
#include "SessionParts.h"
#include "UDestBatchDBOptions.h"
#include "UFileUtils.h"
#include "UIniFile.h"

namespace {

// Each call writes the given lines under a "[Load]" header with CRLF line ends to a path from
// SessionFile, so every case must end its own lines with "\r\n" and load the section named "Load";
// calls with the same name write to the same path.
class HandWrittenSessionTest : public SessionDBFixture {
 protected:
  // A file holding the given "Load" section lines.
  std::string File(const std::string& lines, const std::string& name = "hand.uld") {
    std::string f = SessionFile(name);
    tabulo::test::WriteFile(f, "[Load]\r\n" + lines);
    return f;
  }
};

// An unknown key is ignored, and a value that does not parse as a number yields the default of 50,
// while an explicit 0 is read as 0, so zero is a real setting and not a sign that the key is
// missing.
TEST_F(HandWrittenSessionTest, MissingAndWrongValuesTakeTheirDefaults) {
  TConvertMiscOptions misc;
  misc.LoadFromFile(File("Unknown=1\r\n"), "Load");
  EXPECT_EQ(misc.ErrorsToAllow, 50);
  // The path is kept so that the expected log file can be built from the session file's own
  // directory.
  const std::string file = File("ErrorsToAllow=lots\r\nLogFile=x.log\r\n");
  misc.LoadFromFile(file, "Load");
  EXPECT_EQ(misc.ErrorsToAllow, 50);
  // A relative log file lies beside the session file.
  EXPECT_EQ(misc.LogFile, ExtractFileDir(file) + "/x.log");
  misc.LoadFromFile(File("ErrorsToAllow=0\r\n"), "Load");
  EXPECT_EQ(misc.ErrorsToAllow, 0);

  // "PART" in capitals still selects Part; the unreadable "x" gives LoadRows 0, and the blanks
  // around " 4 " are trimmed so that four rows are skipped.
  TConvertRowsSelectOptions rows;
  rows.LoadFromFile(File("LoadRowsType=PART\r\nLoadRows=x\r\nSkipRows= 4 \r\n"), "Load");
  EXPECT_TRUE(rows.IsPart());
  EXPECT_EQ(rows.LoadRows, 0);
  EXPECT_EQ(rows.RowLimit(), -1);  // "Part" with no row count only skips
  EXPECT_EQ(rows.RowsToSkip(), 4);

  // Any nonzero integer ("-1", "1", "7") or "TRUE" reads as true, while "0", "false", the word
  // "yes" and an empty value read as false. One object serves every case, so each load must
  // overwrite the earlier value, as "0" does after "TRUE".
  TSourceSchemaOptions schema;
  struct Case {
    const char* Text;
    bool Views;
  } cases[] = {{"-1", true}, {"1", true},      {"7", true},    {"TRUE", true},
               {"0", false}, {"false", false}, {"yes", false}, {"", false}};
  for (const auto& c : cases) {
    schema.LoadFromFile(File(std::string("ShowViews=") + c.Text + "\r\n"), "Load");
    EXPECT_EQ(schema.ShowViews, c.Views) << c.Text;
  }
}

// A missing key and 0 give Append, 1 and 3 give Replace and Upsert, and the unknown number 7 gives
// an empty load type. Words match regardless of case ("update" becomes "Update"), and an unknown
// word falls back to Append.
TEST_F(HandWrittenSessionTest, TableLoadTypeReadsNumbersAndWords) {
  struct Case {
    const char* Line;
    const char* LoadType;
  } cases[] = {{"", "Append"},
               {"LoadType=0\r\n", "Append"},
               {"LoadType=1\r\n", "Replace"},
               {"LoadType=3\r\n", "Upsert"},
               {"LoadType=7\r\n", ""},
               {"LoadType=update\r\n", "Update"},
               {"LoadType=Struct Only\r\n", "Struct Only"},
               {"LoadType=garbage\r\n", "Append"}};
  for (const auto& c : cases) {
    TDestTableOptions t;
    t.LoadFromFile(File(c.Line), "Load");
    EXPECT_EQ(t.LoadType, c.LoadType) << c.Line;
  }
  // The batch form numbers the other way round: 0 is Replace and 1 is Append. "2" and "Upsert"
  // both read as empty, even though the same object held a value from the case before.
  TDestBatchDBOptions b;
  struct BatchCase {
    const char* Text;
    const char* LoadType;
  } batch[] = {
      {"0", "Replace"}, {"1", "Append"}, {"struct only", "Struct Only"}, {"2", ""}, {"Upsert", ""}};
  for (const auto& c : batch) {
    b.LoadFromFile(File(std::string("LoadType=") + c.Text + "\r\n"), "Load");
    EXPECT_EQ(b.LoadType, c.LoadType) << c.Text;
  }
}

// Load types are saved as numbers, and an empty one is written as 1 (Replace). UpdateKey is
// written for Update and removed again for Append. The reloaded copy equals t even though t still
// holds "id" in memory.
TEST_F(HandWrittenSessionTest, LoadTypeAndUpdateKeyAreStoredAsTheyMatter) {
  std::string f = File("");
  TDestTableOptions t;
  t.SaveToFile(f, "Load");  // an empty load type is saved as Replace
  TIniFile ini(f);
  EXPECT_EQ(ini.ReadString("Load", "LoadType", ""), "1");
  t.LoadType = "Update";
  t.UpdateKey = "id";
  t.SaveToFile(f, "Load");
  EXPECT_EQ(ini.ReadString("Load", "UpdateKey", ""), "id");
  t.LoadType = "Append";
  t.SaveToFile(f, "Load");
  EXPECT_FALSE(ini.ValueExists("Load", "UpdateKey"));
  TDestTableOptions back;
  back.LoadFromFile(f, "Load");
  EXPECT_TRUE(back.IsEqual(t));
  t.LoadType = "Struct Only";
  t.SaveToFile(f, "Load");
  back.LoadFromFile(f, "Load");
  EXPECT_EQ(back.LoadType, "Struct Only");
}

// In the first case the fields are ';'-separated name;type;format;nullif with rows split at '|',
// and id's empty format and NULLIF text leave no entry. The three-part "Fields" form is
// comma-separated, with its third part read as NULLIF text. "a;int,x;;n" splits at ';', so "int,x"
// is one type. The '#' form carries four parts.
TEST_F(HandWrittenSessionTest, DestFieldsReadInEveryOlderForm) {
  struct Case {
    std::string Line;
    TStringList Names, Formats, NullIfs;
  } cases[] = {
      {"DestFields=id;integer;;|born;date;yyyy-mm-dd;0000-00-00",
       {"id", "born"},
       {"born=yyyy-mm-dd"},
       {"born=0000-00-00"}},
      {"Fields=a,int,x|b,int,y", {"a", "b"}, {}, {"a=x", "b=y"}},
      {"DestFields=a;int,x;;n|b;t;;", {"a", "b"}, {}, {"a=n"}},
      {"DestFields=a#t#f#n", {"a"}, {"a=f"}, {"a=n"}},
      {"DestFields=", {}, {}, {}},
  };
  for (const auto& c : cases) {
    TTableDestOptions d;
    d.LoadFromFile(File(c.Line + "\r\n"), "Load");
    EXPECT_EQ(d.FieldNames, c.Names) << c.Line;
    EXPECT_EQ(d.FieldDateFormats, c.Formats) << c.Line;
    EXPECT_EQ(d.FieldNullIfs, c.NullIfs) << c.Line;
  }
  TTableDestOptions d;
  // A row with only two parts, whether or not it is followed by a full-length second row, fails to
  // parse.
  EXPECT_THROW(d.LoadFromFile(File("DestFields=a;b|c\r\n"), "Load"), Exception);
  try {
    d.LoadFromFile(File("DestFields=a;b\r\n"), "Load");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TTableDestOptions.LoadFromFile, Parse Fields Error.");
  }
}

// Columns holds 1-based numbers separated by '|' and is kept 0-based, so "2|1" becomes "1","0".
// Each rejected case fails on one piece: a word, an empty trailing piece, 0, a fraction or a
// negative number. The message begins with the key, its whole value and the bad piece, and
// rfind(...,0)==0 checks that prefix.
TEST_F(HandWrittenSessionTest, ColumnsThatAreNotColumnNumbersFailTheLoadNamingKeyAndValue) {
  TTableSourceOptions t;
  t.LoadFromFile(File("Columns=2|1\r\n"), "Load");
  EXPECT_EQ(t.SelectedColumns(), (TStringList{"1", "0"}));
  struct Case {
    const char* Value;
    const char* Piece;
  } cases[] = {{"1|x", "x"}, {"1|2|", ""}, {"0|1", "0"}, {"1.5", "1.5"}, {"-1", "-1"}};
  for (const auto& c : cases) {
    try {
      t.LoadFromFile(File(std::string("Columns=") + c.Value + "\r\n"), "Load");
      ADD_FAILURE() << "loaded " << c.Value;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind(std::string("The session file's key Columns=") + c.Value +
                                      " holds \"" + c.Piece + "\", which is not a column number",
                                  0),
                0u)
          << e.Message();
    }
    // A load that fails leaves the earlier selection in place.
    EXPECT_EQ(t.SelectedColumns(), (TStringList{"1", "0"})) << c.Value;
  }
  // Blanks around a number are no fault.
  t.LoadFromFile(File("Columns= 3 | 1\r\n"), "Load");
  EXPECT_EQ(t.SelectedColumns(), (TStringList{"2", "0"}));
  // An empty Columns value also leaves the earlier selection as it was.
  t.LoadFromFile(File("Columns=\r\n"), "Load");
  EXPECT_EQ(t.SelectedColumns(), (TStringList{"2", "0"}));
}

// The result carries the "[LOAD]" section's values, not those of "[CONVERT]", and the section
// names are matched in capitals. A ConvertType without source and destination types, an
// unrecognised section and a missing file all give a null result.
TEST_F(HandWrittenSessionTest, KindComesFromTheFirstKnownSection) {
  std::string f = SessionFile("k.ulq");
  tabulo::test::WriteFile(
      f,
      "[CONVERT]\nSourceType=Query\nDestType=Table\n[LOAD]\nConvertType=TableToTable\n"
      "SourceType=Table\nDestType=Table\n");
  auto k = TConvertTypeOptions::CreateFromSessionFile(f);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->ToText(),
            "ConvertType: TableToTable, SourceType: Table, DestType: Table, SourceStoreType: ");
  tabulo::test::WriteFile(f, "[Load]\nConvertType=TableToTable\n");
  EXPECT_FALSE(TConvertTypeOptions::CreateFromSessionFile(f));
  tabulo::test::WriteFile(f, "[Other]\nSourceType=Table\nDestType=Table\n");
  EXPECT_FALSE(TConvertTypeOptions::CreateFromSessionFile(f));
  EXPECT_FALSE(TConvertTypeOptions::CreateFromSessionFile(SessionFile("missing.uld")));

  // The source and destination types come from the parts of the convert type's name. Clone fills
  // in SourceType when only ConvertType was set.
  auto n = TConvertTypeOptions::CreateFromConvertType("TableSetToTable");
  EXPECT_EQ(n->SourceType, "TableSet");
  EXPECT_EQ(n->DestType, "Table");
  EXPECT_TRUE(n->IsNTo1());
  EXPECT_FALSE(n->Is1To1());
  EXPECT_TRUE(TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet")->IsNToN());
  EXPECT_TRUE(TConvertTypeOptions::CreateFromConvertType("QueryToTable")->Is1To1());
  EXPECT_EQ(TConvertTypeOptions::ItemTypeOfSet("TableSet"), "Table");
  TConvertTypeOptions partial;
  partial.ConvertType = "QueryToTable";
  EXPECT_EQ(TConvertTypeOptions::Clone(partial)->SourceType, "Query");
}

// Older TableMaps rows are '#'-separated selected#source#dest, and ItemCount counts only selected
// rows: a and c, out of 4. In FieldsMaps, the quoted entry keeps its text whole, while the
// unquoted one is split at its comma.
TEST_F(HandWrittenSessionTest, TableMapsAndFieldsMapsReadTheirOlderForms) {
  SourceSql("create table a (x)");
  SourceSql("create table c (x)");
  std::string f = File(
      "SelectedItems=a,c\r\nTableMaps=-1#a#To Be Created|0#b#b|-1#c#c2|maybe#d#d\r\n"
      "FieldsMaps=\"c=-1;x;x;;0\",a=-1;x;y;dd,mm;0\r\n",
      "m.ula");
  SessionParts s("TableSetToTableSet");
  s.Load(f);
  ASSERT_EQ(s.NToN().Items.size(), 4u);
  EXPECT_EQ(s.NToN().ItemCount(), 2);
  EXPECT_EQ(s.NToN().Items[2], (TItemMapItem{true, "c", "c2"}));
  EXPECT_FALSE(s.NToN().Items[3].Selected);  // not a Boolean: not selected
  EXPECT_EQ(s.NToN().DestColumnOptions().GetFieldsMap("c"), "-1;x;x;;0");
  // The older form breaks a field map at its comma, as it always did.
  EXPECT_EQ(s.NToN().DestColumnOptions().GetFieldsMap("a"), "-1;x;y;dd");

  // A TableMaps row with only two parts fails the whole load.
  EXPECT_THROW(s.Load(File("SelectedItems=a\r\nTableMaps=-1;a\r\n", "bad.ula")), Exception);

  // A list of tables alone gives selected rows without destinations.
  SessionParts t("TableSetToTableSet");
  // Names separated only by a blank are split, as ParseDelimitedText does.
  t.Load(File("Tables=a c\r\n", "t.ula"));
  EXPECT_EQ(t.Choice().ItemNames(), (TStringList{"a", "c"}));
  ASSERT_EQ(t.NToN().Items.size(), 2u);
  EXPECT_EQ(t.NToN().Items[1], (TItemMapItem{true, "c", ""}));

  // The source names fall back to the selected rows of "TableMaps".
  SessionParts u("TableSetToTableSet");
  // With no SelectedItems key, only the row selected with -1 ("c") becomes a chosen item.
  u.Load(File("TableMaps=0;a;a|-1;c;c\r\n", "u.ula"));
  EXPECT_EQ(u.Choice().ItemNames(), (TStringList{"c"}));
}

// A table set with no item keys loads with zero items instead of failing.
TEST_F(HandWrittenSessionTest, EmptyTableSetLoadsWithoutItems) {
  SessionParts s("TableSetToTable");
  s.Load(File("ConvertType=TableSetToTable\r\n", "e.uls"));
  EXPECT_EQ(s.SourceSet->ItemCount(), 0);
}

}  // namespace
