/*
 * Tests a writer that turns rows into an SQL script file for an SQLite destination table. Each
 * test points the writer at the fixture's table and then calls, in order, BeforeWork, then
 * BeginRecord, SetValue for each field and Write for each row, then AfterWork, and reads back the
 * file. The checks cover how values become literals, how a Replace load starts the script, how
 * number texts that are not numbers are refused, and how a second run keeps the earlier file as a
 * backup.
 */
#include <gtest/gtest.h>

#include <string>

#include "CopyFixture.h"
#include "USqlWriter.h"

namespace {

class SqlWriterTest : public CopyFixture {
 protected:
  void SetUp() override {
    CopyFixture::SetUp();
    // The columns have integer, text, date, real and boolean types so each literal rule below
    // meets a column of its own type.
    Dst.ExecSQL("create table t(id integer, name text, born date, price real, ok boolean)");
    SqlWriter.SetTableStruct(&Dest);
    // The #yyyy# part of the path is filled with a year when the file is made; the first test only
    // checks that the name holds "/out/20".
    SqlWriter.SetFileName(Dir.File("out/#yyyy#/t.sql"));
  }
  // Sets the load type on the destination table, writes every row in order and returns the whole
  // file as text; each row's values go to fields 0, 1, 2 and so on.
  std::string Run(const std::string& loadType, const std::vector<std::vector<TFieldValue>>& rows) {
    UseDestTable("t", loadType);
    SqlWriter.SetTableStruct(&Dest);
    SqlWriter.BeforeWork();
    for (const auto& row : rows) {
      SqlWriter.BeginRecord();
      for (size_t i = 0; i < row.size(); ++i) SqlWriter.SetValue(int(i), row[i]);
      SqlWriter.Write();
    }
    SqlWriter.AfterWork();
    return tabulo::test::ReadFile(SqlWriter.FileName());
  }
  TSqlWriter SqlWriter;
};

TEST_F(SqlWriterTest, WritesStatementsWithLiteralValues) {
  using C = TStorageClass;
  // Worked values: "O'Brien" gets its quote doubled, "1,234.5" in price becomes 1234.5, "(7)"
  // becomes 7, "True" becomes 1, and a CR LF inside a text becomes two spaces; ":p_born_0" is
  // written as it stands.
  const std::string text =
      Run("Replace",
          {{{"1", C::Integer},
            {"O'Brien", C::Text},
            {"2023-02-13", C::Text},
            {"1,234.5", C::Text},
            {"True", C::Text}},
           {{"2", C::Integer}, {"", C::Null}, {"", C::Null}, {"(7)", C::Text}, {"0", C::Integer}},
           {{"3", C::Integer},
            {"a :p_born_0 b\r\nc", C::Text},
            {"", C::Text},
            {"-", C::Text},
            {"", C::Text}}});
  const std::string head = "insert into [t] ([id],[name],[born],[price],[ok]) \r\n  values (";
  // A Replace load opens the script with one delete of the whole table before the inserts.
  EXPECT_EQ(text, "delete from [t];\r\n" + head + "1,'O''Brien','2023-02-13',1234.5,1) ;\r\n" +
                      head + "2,null,null,7,0) ;\r\n" + head +
                      "3,'a :p_born_0 b  c','',null,null) ;\r\n");
  EXPECT_NE(SqlWriter.FileName().find("/out/20"), std::string::npos);
  EXPECT_EQ(SqlWriter.GetDesc(), "To File: " + SqlWriter.FileName());
}

// Bare texts "null", "1899-12-30" and "n/a" are all written as null here, and "false" becomes 0.
TEST_F(SqlWriterTest, BareTextsUseTheImplicitNullTexts) {
  UseDestTable("t", "Append");
  SqlWriter.SetTableStruct(&Dest);
  SqlWriter.BeforeWork();
  SqlWriter.BeginRecord();
  SqlWriter.SetValue(0, std::string_view("5"));
  SqlWriter.SetValue(1, std::string_view("null"));
  SqlWriter.SetValue(2, std::string_view("1899-12-30"));
  SqlWriter.SetValue(3, std::string_view("n/a"));
  SqlWriter.SetValue(4, std::string_view("false"));
  SqlWriter.Write();
  SqlWriter.AfterWork();
  EXPECT_NE(tabulo::test::ReadFile(SqlWriter.FileName()).find("values (5,null,null,null,0) ;"),
            std::string::npos);
}

// A price text that is no number throws, with a message that begins with the field name, and
// nothing from it reaches the file.
TEST_F(SqlWriterTest, RefusesANumberTextThatIsNoNumber) {
  UseDestTable("t", "Append");
  SqlWriter.SetTableStruct(&Dest);
  SqlWriter.BeforeWork();
  SqlWriter.BeginRecord();
  for (const char* bad : {"1); drop table t; --", "abc"}) {
    try {
      SqlWriter.SetValue(3, TFieldValue::OfText(bad));
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Set value to field price\r\n", 0), 0u);
    }
  }
  SqlWriter.AfterWork();
  EXPECT_EQ(tabulo::test::ReadFile(SqlWriter.FileName()).find("drop"), std::string::npos);
}

// With the Unicode encoding the first run writes only the byte-order mark; the second run moves
// that file to ".bak" and starts its own file with the mark followed by "i" of "insert" as two
// bytes.
TEST_F(SqlWriterTest, KeepsTheEarlierFileAsBackupAndWritesTheEncodingsMark) {
  UseDestTable("t", "Append");
  SqlWriter.SetTableStruct(&Dest);
  SqlWriter.SetEncoding("Unicode");
  SqlWriter.BeforeWork();
  SqlWriter.AfterWork();
  SqlWriter.BeforeWork();
  SqlWriter.BeginRecord();
  SqlWriter.SetValue(0, TFieldValue{"1", TStorageClass::Integer});
  SqlWriter.Write();
  SqlWriter.AfterWork();
  const std::string bytes = tabulo::test::ReadFile(SqlWriter.FileName());
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFEi\0", 4));
  EXPECT_EQ(tabulo::test::ReadFile(SqlWriter.FileName() + ".bak"), std::string("\xFF\xFE", 2));
}

}  // namespace
