// The SQL window's text work without widgets: "DEFINE" substitution and
// the script's "&" macros.
#include <gtest/gtest.h>

#include "UDefinedValuesParser.h"
#include "UScriptMacros.h"

namespace {

struct TDefineCase {
  const char* Text;
  const char* Prepared;
};

TEST(DefinedValuesParserTest, SubstitutesDefinedMarkersAndEmptiesTheDefineLines) {
  const TDefineCase cases[] = {
      {"DEFINE tab=people\nselect * from &&tab", "\nselect * from people"},
      {"DEFINE tab = people\nselect * from &&tab where &&tab.id > 0",
       "\nselect * from people where people.id > 0"},
      {"DEFINE tab  =  people\nselect * from &&tab", "\nselect * from people"},
      // A marker is replaced as a whole: a defined "tab" leaves "&&table".
      {"DEFINE tab=people\nselect &&table from &&tab", "\nselect &&table from people"},
      // Names without a definition stay; several definitions on one line.
      {"DEFINE a=1 b=2\r\nselect &&a, &&b, &&c", "\r\nselect 1, 2, &&c"},
      // Quoted values keep their blanks and lose their quotes.
      {"DEFINE who=\"Ann Lee\"\nselect '&&who'", "\nselect 'Ann Lee'"},
      // Marker names are found without regard to case; values are not
      // searched again.
      {"DEFINE x=&&y y=2\nselect &&X, &&y", "\nselect &&y, 2"},
      // Without definitions the text is unchanged.
      {"select 1 && 2", "select 1 && 2"},
  };
  for (const auto& c : cases) {
    TDefinedValuesParser parser;
    parser.ParseDefines(c.Text);
    EXPECT_EQ(parser.PrepareText(c.Text), c.Prepared) << c.Text;
  }
}

TEST(DefinedValuesParserTest, DefinitionsInsideALineCountAndAreReplacedOnRepeat) {
  TDefinedValuesParser parser;
  parser.ParseDefines("select 1 -- DEFINE n=5\nDEFINE n=7");
  EXPECT_EQ(parser.Defines().Values("n"), "7");
  EXPECT_EQ(parser.ApplyDefines("-- DEFINE n=5\nselect &&n"), "-- DEFINE n=5\nselect 7");
  parser.ParseDefines("select 1");
  EXPECT_EQ(parser.Defines().Count(), 0);
}

TEST(ScriptMacrosTest, FindsMacrosOnceEachOutsideStringsAndOperators) {
  TScriptMacros macros;
  macros.Parse(
      "select * from &tab where id = &id and flags&4 = 0 and x = (&ID) -- &comment\n"
      "and name <> '&literal' and [&col] = 1 and y = &&defined /* &c */");
  EXPECT_EQ(macros.Names(), (std::vector<std::string>{"tab", "id"}));
  macros.SetValue("tab", "people");
  macros.SetValue("ID", "7");
  EXPECT_EQ(macros.Apply("select * from &tab where id = &id or id = &Id and a&b"),
            "select * from people where id = 7 or id = 7 and a&b");
}

TEST(ScriptMacrosTest, AMacroWithoutValueBecomesEmpty) {
  TScriptMacros macros;
  macros.Parse("select '&x', &x");
  EXPECT_EQ(macros.Names(), std::vector<std::string>{"x"});
  EXPECT_EQ(macros.Apply("select '&x', &x"), "select '&x', ");
}

}  // namespace
