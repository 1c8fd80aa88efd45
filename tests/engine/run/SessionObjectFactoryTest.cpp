// The session object factory and the session's file handling: kinds by
// extension, name-table errors, sessions saved with a backup and a
// recent-files entry, loaded equal, blank until filled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertTypeOptions.h"
#include "UException.h"
#include "UNItemSourceSetOptions.h"
#include "UNToNItemMapOptions.h"
#include "UQuerySourceOptions.h"
#include "USessionManager.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using SessionObjectFactoryTest = RunFixture;

// Runs f and returns the Message of the Exception it throws, or the marker "<no exception>" when f
// returns normally. A missing throw then shows up as a plain string mismatch in EXPECT_EQ, not as
// a separate failure. Exceptions of other types are not caught and fail the test on their own.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<no exception>";
}

// Found by the session-file fuzzer: a file that names its source and
// destination types but lacks "ConvertType" (or has a damaged one) was read
// from a section it does not have, so every key was lost, and saved into
// that section, which no load reads.
TEST_F(SessionObjectFactoryTest, AFileWithoutItsKindTakesTheKindOfItsExtensionAndKeepsItsKeys) {
  TargetSql("create table d (a integer)");
  // Two cases share one body: a file with no ConvertType line at all, and one whose ConvertType
  // value is damaged. Both must fall back to the kind that the .ulq extension names, QueryToTable.
  for (const char* kindLine : {"", "ConvertType=QueryTo\x01Table\r\n"}) {
    // Labels any failure with the kind line of the case that produced it. The case with no kind
    // line shows an empty label.
    SCOPED_TRACE(kindLine);
    const std::string file = WriteSession(
        "kindless.ulq",
        std::string(kindLine) +
            "SourceType=Query\r\nDestType=Table\r\nSourceSQL=select 1 as a\r\nDestTable=d\r\n");
    auto loaded = Factory->CreateSessionFromFile(file);
    auto& session = dynamic_cast<TConvertSession&>(*loaded);
    EXPECT_EQ(session.ConvertTypeOptions().ConvertType, "QueryToTable");
    // The keys must be read from the "Load" section that loading uses. Any other section name
    // would read nothing and save keys that no later load finds.
    EXPECT_EQ(session.SectionName(), "Load");
    const auto& dest = dynamic_cast<TTableDestOptions&>(session.DestSetOptions().DestOptions());
    EXPECT_EQ(dest.DestTable(), "d");
    const std::string saved = Dir.File("saved.ulq");
    // Saving to a second file and loading that back checks every key's round trip through IsEqual,
    // not only the DestTable checked above.
    session.SaveOptions(saved);
    auto again = Factory->CreateSessionFromFile(saved);
    EXPECT_TRUE(again->IsEqual(session));
  }
}

// Recognition is by the exact, case-sensitive extension of the file name. ".ULS" is refused, and a
// directory called "x.uld" does not make a file without an extension inside it a session file.
TEST_F(SessionObjectFactoryTest, RecognisesSessionFilesByExactExtension) {
  EXPECT_TRUE(Factory->IsSessionFile("/x/similar.uls"));
  EXPECT_TRUE(Factory->IsSessionFile("a.uld"));
  EXPECT_FALSE(Factory->IsSessionFile("/x/similar.ULS"));
  EXPECT_FALSE(Factory->IsSessionFile("/x/config.ini"));
  EXPECT_FALSE(Factory->IsSessionFile("/x.uld/noext"));
  EXPECT_EQ(Factory->GetKindOfExtension(".ula"), "TableSetToTableSet");
  // Each kind has one setting: the recent-list name, the dialog filter, the default extension and
  // the section name. An unknown kind such as "Nope" yields an empty setting rather than an
  // exception.
  const TSessionFileSetting s = Factory->GetFileSetting("TableSetToTable");
  EXPECT_EQ(s.RegistryListName, "SimilarTablesSessions");
  EXPECT_EQ(s.FileFilter, "Similar Tables To 1 Table Import Session(*.uls)|*.uls");
  EXPECT_EQ(s.DefaultExt, "uls");
  EXPECT_EQ(s.SectionName, "Load");
  EXPECT_EQ(Factory->GetFileSetting("Nope").DefaultExt, "");
}

// The name tables map a type and a class role to an option class name. A pair that is missing
// throws, and the message names the method and the pair. The source and destination lookups word
// the failure differently ("Result Empty" against "TryGetValue False"), and these texts are
// compared verbatim.
TEST_F(SessionObjectFactoryTest, NameTableLookupsAndErrors) {
  EXPECT_EQ(Factory->GetSourceTypeClass("Query", "SourceOptions"), "QuerySourceOptions");
  EXPECT_EQ(Factory->GetDestTypeClass("Table", "DestSetContainOptions"), "SchemaContainOptions");
  EXPECT_EQ(MessageOf([&] { Factory->GetSourceTypeClass("Csv", "SourceOptions"); }),
            "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error "
            "SourceType/ClassType: Csv/SourceOptions");
  EXPECT_EQ(MessageOf([&] { Factory->GetDestTypeClass("Table", "FileExportOptions"); }),
            "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error "
            "DestType/ClassType: Table/FileExportOptions");
  EXPECT_EQ(MessageOf([&] { Factory->NewItemMapSourceColumnOptions("Table"); }),
            "TClonaroSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: Table");
  EXPECT_EQ(MessageOf([&] { Factory->NewItemMapDestColumnOptions("Query"); }),
            "TClonaroSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Query");
  // TableSet is accepted as a destination column type, while Query, just above, is refused.
  EXPECT_NE(Factory->NewItemMapDestColumnOptions("TableSet"), nullptr);
  EXPECT_EQ(TConvertSessionObjectFactory::QualifiedClassName("TableSourceOptions"),
            "UTableSourceOptions.TTableSourceOptions");
  // The items word is "tables" for TableSet and "files" for Table; the log summary lines use this
  // word.
  EXPECT_EQ(TConvertSessionObjectFactory::GetItemsWord("TableSet"), "tables");
  EXPECT_EQ(TConvertSessionObjectFactory::GetItemsWord("Table"), "files");
  EXPECT_FALSE(Factory->ShowNullIfColumn());
  // TableToTableSet has no item-map class. NewItemMapOptions therefore throws, and its message
  // ends with the options' ToText.
  TConvertTypeOptions odd;
  odd.ConvertType = "TableToTableSet";
  odd.SourceType = "Table";
  odd.DestType = "TableSet";
  EXPECT_EQ(
      MessageOf([&] { Factory->NewItemMapOptions(odd); }),
      "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: " + odd.ToText());
}

// CreateSession builds the source, destination and item-map option objects that fit the kind. The
// dynamic_casts check their concrete classes.
TEST_F(SessionObjectFactoryTest, BuildsTheOptionClassesOfEachKind) {
  auto query = Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType("QueryToTable"));
  EXPECT_NE(dynamic_cast<TQuerySourceOptions*>(&query->SourceSetOptions().SourceOptions()),
            nullptr);
  EXPECT_NE(dynamic_cast<TTableDestOptions*>(&query->DestSetOptions().DestOptions()), nullptr);
  EXPECT_EQ(query->DefaultExt(), "ulq");
  auto all =
      Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet"));
  EXPECT_NE(dynamic_cast<TNToNItemMapOptions*>(&all->ItemMapOptions()), nullptr);
  auto* set = dynamic_cast<TNItemSourceSetOptions*>(&all->SourceSetOptions());
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->SetType(), "SetTypeNToN");
  // A TableSetToTableSet session exposes six models.
  EXPECT_EQ(all->Models().size(), 6u);
}

TEST_F(SessionObjectFactoryTest, SaveKeepsABackupAndLoadsBackEqual) {
  SourceSql("create table s (id integer, name text)");
  TargetSql("create table d (id integer, name text)");
  auto session = Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType("TableToTable"));
  auto& src = dynamic_cast<TTableSourceOptions&>(session->SourceSetOptions().SourceOptions());
  src.SetTableName("s");
  auto& dst = dynamic_cast<TTableDestOptions&>(session->DestSetOptions().DestOptions());
  dst.SetDestTable("d");
  dst.SetLoadType("Append");
  EXPECT_FALSE(session->IsBlank());
  const std::string file = Dir.File("saved.uld");
  // The first save has no earlier file to keep, so no .bak appears.
  session->SaveToFile(file);
  EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  const std::string first = tabulo::test::ReadFile(file);
  EXPECT_THAT(first, HasSubstr("[Load]"));
  EXPECT_THAT(first, HasSubstr("ConvertType=TableToTable"));
  dst.SetLoadType("Replace");
  // Saving over an existing file keeps its previous text as file + ".bak". The backup therefore
  // equals the first save, not this one with Replace.
  session->SaveToFile(file);
  EXPECT_EQ(tabulo::test::ReadFile(file + ".bak"), first);
  EXPECT_EQ(session->FileName(), file);
  // A successful save also sets the session's file name and records the file in its recent-files
  // list.
  EXPECT_THAT(session->MruList().Items(), ::testing::Contains(file));

  auto loaded = Factory->CreateSessionFromFile(file);
  EXPECT_TRUE(loaded->IsEqual(*session));
  EXPECT_FALSE(loaded->IsBlank());
  EXPECT_EQ(loaded->GetDescription(), session->GetDescription());
  EXPECT_THAT(loaded->GetDescription(), HasSubstr("From : "));
  EXPECT_TRUE(loaded->EqualsItsFile());
  EXPECT_FALSE(TSessionManager::IsChanged(*loaded));
  // Only the saved session changes here, so it no longer equals its file. The loaded copy is a
  // separate object and is not affected.
  dst.SetLoadType("Upsert");
  EXPECT_FALSE(session->EqualsItsFile());
  // A new session keeps the kind of the one it comes from, but not its options, so it does not
  // equal the loaded session.
  auto fresh = loaded->CreateNewSession();
  EXPECT_FALSE(fresh->IsEqual(*loaded));
  EXPECT_EQ(dynamic_cast<TConvertSession&>(*fresh).ConvertTypeOptions().ConvertType,
            "TableToTable");
  // A set session with no table chosen is blank until it has a file.
  auto all =
      Factory->CreateSession(TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet"));
  // A set session with no table chosen counts as blank. Saving gives it a file name, after which
  // it is no longer blank.
  EXPECT_TRUE(all->IsBlank());
  all->SaveToFile(Dir.File("all.ula"));
  EXPECT_FALSE(all->IsBlank());
}

TEST_F(SessionObjectFactoryTest, RecentFilesListTheLatestFirstOnce) {
  TMruList list;
  list.SetKey("Software\\Korvane\\Tabulo\\TestSessions");
  list.Add("/a.uld");
  list.Add("/b.uld");
  // Adding an entry already in the list moves it to the front and does not duplicate it. Adding a,
  // b, a therefore lists a, b.
  list.Add("/a.uld");
  EXPECT_THAT(list.Items(), ElementsAre("/a.uld", "/b.uld"));
}

}  // namespace
