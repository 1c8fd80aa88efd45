#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CopyFixture.h"
#include "UAppFolders.h"
#include "UTxtWriter.h"

namespace {

class BadFileTest : public CopyFixture {};

// A Python program that prints each row of a CSV file as its values joined
// by "|", one row per line.
std::string ReadCsvWithPython(const std::string& file) {
  const auto r = tabulo::test::RunShell(
      "python3 -c \"import csv,sys\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
      "print(len(rows))\n"
      "for row in rows: print('|'.join(row))\" '" +
      file + "'");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  return r.Out;
}

TEST_F(BadFileTest, RowsReadBackByACsvReaderAsTheSameValues) {
  Src.ExecSQL(
      "create table Parts(id integer, name text, note text);"
      "insert into Parts values (1, 'a,b', 'say \"hi\"'), (2, 'line1' || char(13,10) || 'line2',"
      " 'żółw'), (3, NULL, '')");
  UseSourceTable("Parts");
  Reader.Open();
  Bad.SetDataReader(&Reader);
  Bad.StartCreate();
  EXPECT_FALSE(Bad.HasBadRows());
  Reader.GotoIndex(1);
  while (Reader.HasNext()) {
    Bad.AddBadRow();
    Reader.Next();
  }
  Bad.EndCreate();
  Reader.Close();
  EXPECT_TRUE(Bad.HasBadRows());
  EXPECT_EQ(Bad.FileName(), GetDocumentsFolder() + "/Tabulo/parts_bad.csv");
  const std::string bytes = tabulo::test::ReadFile(Bad.FileName());
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const std::string first = "\"1\",\"a,b\",\"say \"\"hi\"\"\"\r\n";
  EXPECT_EQ(bytes.substr(3, first.size()), first);
  // The carriage return inside a value becomes a blank, the line feed goes.
  EXPECT_EQ(ReadCsvWithPython(Bad.FileName()), "3\n1|a,b|say \"hi\"\n2|line1 line2|żółw\n3||\n");
}

// Found by the bad-file fuzzer: column names went into the header line
// unquoted, so a quote or a line break in a name broke the file.
TEST_F(BadFileTest, AHeaderLineQuotesItsNamesAsValuesAreQuoted) {
  TTxtWriter writer;
  writer.SetDelimiter(",");
  writer.SetQuote("\"");
  writer.SetWriteHeader(true);
  writer.SetFieldNames(TStringList{"name", "va\"l,ue", "line\r\nbreak"});
  const std::string file = Dir.File("header.csv");
  writer.SetFileName(file);
  writer.BeforeWork();
  writer.BeginRecord();
  for (int i = 0; i < 3; ++i) writer.SetValue(i, TFieldValue::OfText("x"));
  writer.Write();
  writer.AfterWork();
  EXPECT_EQ(ReadCsvWithPython(file), "2\nname|va\"l,ue|line break\nx|x|x\n");
}

TEST_F(BadFileTest, AnItemWithoutRejectedRowsLeavesNoBadFile) {
  Src.ExecSQL("create table Parts(id integer)");
  UseSourceTable("Parts");
  Reader.Open();
  Bad.SetDataReader(&Reader);
  tabulo::test::WriteFile(Bad.FileName(), "from an earlier run");
  Bad.StartCreate();
  Bad.EndCreate();
  Reader.Close();
  EXPECT_FALSE(std::filesystem::exists(Bad.FileName()));
}

}  // namespace
