/*
 * Checks TIniFile on files in a temporary folder by comparing what it reads, or what ends up on
 * disk, with the expected text. Sections and keys match without regard to case, values are trimmed
 * and lose one pair of quotes, and reads stop at 2047 characters. Writes keep the file's other
 * bytes and line endings, and they quote or flatten values so that these read back unchanged.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UIniFile.h"

using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

namespace {

struct ReadCase {
  const char* Name;
  const char* Content;
  const char* Section;
  const char* Key;
  const char* Expected;  // "<default>" when the default must come back
};

// "<default>" marks cases where the key is absent from the asked section, so the lookup must fall
// through to the default passed in.
const ReadCase kReadCases[] = {
    {"plain", "[Load]\nA=1\n", "Load", "A", "1"},
    {"section and key ignore case", "[LOAD]\nsourceFILE=x.db\n", "load", "SourceFile", "x.db"},
    {"blanks around value removed", "[Load]\nA =   spaced out  \n", "Load", "A", "spaced out"},
    {"one pair of quotes removed", "[Load]\nA=\"  quoted  \"\n", "Load", "A", "  quoted  "},
    {"only one pair of quotes", "[Load]\nA=\"\"x\"\"\n", "Load", "A", "\"x\""},
    {"unbalanced quote kept", "[Load]\nA=\"open\n", "Load", "A", "\"open"},
    {"CR LF lines", "[Load]\r\nA=1\r\nB=2\r\n", "Load", "B", "2"},
    {"byte-order mark", "\xEF\xBB\xBF[Load]\r\nA=bom\r\n", "Load", "A", "bom"},
    {"first key of a duplicate wins", "[Load]\nA=first\nA=second\n", "Load", "A", "first"},
    {"key of another section", "[Load]\nA=1\n[Other]\nB=2\n", "Load", "B", "<default>"},
    {"no sections at all", "A=1\nB=2\n", "Load", "A", "<default>"},
    {"lines before the first section", "A=0\n[Load]\nA=1\n", "Load", "A", "1"},
    {"garbage lines skipped", "\x01\x02garbage\n[Load\n===\n;A=c\nnot a pair\nA=ok\n", "Load", "A",
     "ok"},
    {"section header with blanks", "  [ Load ]  \nA=1\n", "Load", "A", "1"},
    {"empty value", "[Load]\nA=\n", "Load", "A", ""},
    {"value with equals sign", "[Load]\nA=x=y\n", "Load", "A", "x=y"},
    {"empty file", "", "Load", "A", "<default>"},
};

}  // namespace

TEST(IniFileTest, ReadsValuesByTheProfileFileRules) {
  TempDir dir;
  // The same file name serves every case; WriteFile replaces the previous content before a fresh
  // TIniFile reads it.
  for (const auto& c : kReadCases) {
    std::string file = dir.File("case.ini");
    WriteFile(file, c.Content);
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected) << c.Name;
  }
}

TEST(IniFileTest, MissingFileReadsDefaultsAndHasNoSections) {
  TempDir dir;
  TIniFile ini(dir.File("missing.ini"));
  EXPECT_EQ(ini.ReadString("A", "B", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("A", "B", 7), 7);
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_TRUE(sections.Empty());
}

// Only a whole-text integer parses: "12x" and the empty value both give the default 5, while a
// leading minus is accepted.
TEST(IniFileTest, IntegerThatIsNotANumberGivesTheDefault) {
  TempDir dir;
  WriteFile(dir.File("a.ini"), "[S]\nN=12\nBad=12x\nNeg=-3\nEmpty=\n");
  TIniFile ini(dir.File("a.ini"));
  EXPECT_EQ(ini.ReadInteger("S", "N", 5), 12);
  EXPECT_EQ(ini.ReadInteger("S", "Bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "Neg", 5), -3);
  EXPECT_EQ(ini.ReadInteger("S", "Empty", 5), 5);
}

// WriteString stores all 5000 characters, so the 2047 limit is applied on reading.
TEST(IniFileTest, StandardReaderCutsLongValuesTo2047Characters) {
  TempDir dir;
  std::string value(5000, 'v');
  TIniFile ini(dir.File("long.ini"));
  ini.WriteString("Load", "Sql", value);
  EXPECT_EQ(ini.ReadString("Load", "Sql", ""), value.substr(0, 2047));
}

// 3000 two-byte characters are 6000 bytes. The expected 4094 bytes are exactly 2047 characters, so
// the limit counts characters and the cut falls between them.
TEST(IniFileTest, CutNeverSplitsACharacter) {
  TempDir dir;
  std::string value;
  for (int i = 0; i < 3000; ++i) value += "\xC3\xA9";  // é
  TIniFile ini(dir.File("utf8.ini"));
  ini.WriteString("S", "K", value);
  std::string read = ini.ReadString("S", "K", "");
  EXPECT_EQ(read, value.substr(0, 2047 * 2));
}

TEST(IniFileTest, TenMegabyteValueIsReadWithoutHarm) {
  TempDir dir;
  std::string big(10 * 1024 * 1024, 'x');
  WriteFile(dir.File("big.ini"), "[S]\nBig=" + big + "\nAfter=1\n");
  TIniFile ini(dir.File("big.ini"));
  EXPECT_EQ(ini.ReadString("S", "Big", "").size(), 2047u);
  EXPECT_EQ(ini.ReadString("S", "After", ""), "1");
}

// The file spells the names "Load" and "A", but the call spells them "load" and "a". The A line is
// rewritten in place and keeps its spelling. New is appended after the section's last key, before
// the blank line. The byte-order mark, the comment and the CR LF endings survive.
TEST(IniFileTest, WritingReplacesInPlaceAndKeepsTheRestOfTheFile) {
  TempDir dir;
  std::string file = dir.File("s.ini");
  WriteFile(file, "\xEF\xBB\xBF; comment\r\n[Load]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nC=3\r\n");
  TIniFile ini(file);
  ini.WriteString("load", "a", "changed");
  ini.WriteString("LOAD", "New", "n");
  EXPECT_EQ(
      ReadFile(file),
      "\xEF\xBB\xBF; comment\r\n[Load]\r\nA=changed\r\nB=2\r\nNew=n\r\n\r\n[Other]\r\nC=3\r\n");
}

// Without a file, sections are written in call order with LF endings. WriteBool stores true as -1,
// which ReadBool turns back into true.
TEST(IniFileTest, WritingCreatesTheFileAndSectionWithLfLines) {
  TempDir dir;
  std::string file = dir.File("new.ini");
  TIniFile ini(file);
  ini.WriteString("Load", "A", "1");
  ini.WriteInteger("Other", "N", 42);
  ini.WriteBool("Other", "Flag", true);
  EXPECT_EQ(ReadFile(file), "[Load]\nA=1\n[Other]\nN=42\nFlag=-1\n");
  EXPECT_TRUE(ini.ReadBool("Other", "Flag", false));
}

// Each of these values would be altered by the reader's trimming or unquoting if it were stored
// raw, so the writer has to protect it. Each value is read back right after it is written.
TEST(IniFileTest, ValuesThatWouldChangeOnReadAreQuotedAndRoundTrip) {
  TempDir dir;
  TIniFile ini(dir.File("q.ini"));
  for (std::string v : {" lead", "trail ", "\"quoted\"", "\"", "plain", "", " "}) {
    ini.WriteString("S", "K", v);
    EXPECT_EQ(ini.ReadString("S", "K", "<default>"), v) << "[" << v << "]";
  }
}

// Each CR and each LF becomes one space, so CR LF gives the two spaces in "a  [Evil]".
TEST(IniFileTest, LineBreaksInAValueCannotInjectKeys) {
  TempDir dir;
  TIniFile ini(dir.File("inject.ini"));
  ini.WriteString("S", "K", "a\r\n[Evil]\nX=1");
  EXPECT_FALSE(ini.SectionExists("Evil"));
  EXPECT_EQ(ini.ReadString("S", "K", ""), "a  [Evil] X=1");
}

// [A] and [a] are one section, and only the first block counts. ReadSection("a") lists x and y but
// not the later z. ReadSectionValues unquotes values, so y="2" is listed as y=2.
TEST(IniFileTest, ListsSectionsKeysAndValues) {
  TempDir dir;
  WriteFile(dir.File("l.ini"), "[A]\nx=1\ny=\"2\"\n[b]\n[a]\nz=3\n");
  TIniFile ini(dir.File("l.ini"));
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(list, (TStringList{"A", "b"}));
  ini.ReadSection("a", list);
  EXPECT_EQ(list, (TStringList{"x", "y"}));
  ini.ReadSectionValues("A", list);
  EXPECT_EQ(list, (TStringList{"x=1", "y=2"}));
  EXPECT_TRUE(ini.SectionExists("B"));
  EXPECT_FALSE(ini.SectionExists("C"));
  EXPECT_TRUE(ini.ValueExists("A", "Y"));
  EXPECT_FALSE(ini.ValueExists("b", "x"));
}

// DeleteKey removes x only from the first [A] block. EraseSection then removes both the [A] and
// the [a] blocks together with their keys.
TEST(IniFileTest, DeletesKeysAndSections) {
  TempDir dir;
  std::string file = dir.File("d.ini");
  WriteFile(file, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  TIniFile ini(file);
  ini.DeleteKey("a", "X");
  EXPECT_EQ(ReadFile(file), "[A]\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  ini.EraseSection("A");
  EXPECT_EQ(ReadFile(file), "[B]\nz=3\n");
}
