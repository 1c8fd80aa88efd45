// The list encodings of session files: the plain forms read as they always
// did, and every name survives the escaped form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UOptionListCodec.h"

namespace {

using TRows = TOptionListCodec::TRows;

// These names hold every separator and quote, marker-like text, CR/LF, a tab, blanks at the edges,
// an empty name and non-ASCII letters; each must survive encoding.
const std::vector<std::string> kHostileNames = {
    "plain",  "with blank", "semi;colon", "bar|pipe",   "com,ma",        "quo\"te",
    "hash#",  "star*",      "eq=ual",     "per%25cent", "line\r\nbreak", "tab\there",
    " edge ", "",           "Grüße",      "[br]acket",  "{<br>}",        "|,marker"};

// Rows without special characters are written plainly, with ';' inside a row and '|' between rows,
// so older readers still understand them; no rows give empty text.
TEST(OptionListCodecTest, PlainRowsAreWrittenAsBefore) {
  EXPECT_EQ(TOptionListCodec::JoinRows({{"-1", "a", "To Be Created"}, {"0", "b", "b"}}),
            "-1;a;To Be Created|0;b;b");
  EXPECT_EQ(TOptionListCodec::JoinRows(
                {{"id", "integer", "", ""}, {"born", "date", "yyyy-mm-dd", "0000-00-00"}}),
            "id;integer;;|born;date;yyyy-mm-dd;0000-00-00");
  EXPECT_EQ(TOptionListCodec::JoinRows({}), "");
}

TEST(OptionListCodecTest, EveryNameRoundTripsThroughRows) {
  for (const auto& name : kHostileNames) {
    TRows rows = {{"-1", name, name + "x"}, {"0", "t", name}};
    std::string text = TOptionListCodec::JoinRows(rows);
    // The split is chosen the way a reader would choose it: escaped text is recognised by
    // IsEscaped, and anything else is split in the plain form at ';'.
    TRows back = TOptionListCodec::IsEscaped(text) ? TOptionListCodec::SplitEscapedRows(text)
                                                   : TOptionListCodec::SplitPlainRows(text, ';');
    EXPECT_EQ(back, rows) << "name [" << name << "] text [" << text << "]";
    // The encoded text holds no CR or LF, so it fits on one line of an ini file.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << name;
  }
}

TEST(OptionListCodecTest, EveryNameRoundTripsThroughNameLists) {
  TStringList names;
  for (const auto& n : kHostileNames) names.Add(n);
  std::string text = TOptionListCodec::JoinNames(names);
  EXPECT_EQ(TOptionListCodec::SplitNames(text), names) << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

// Only names with a blank, a comma or a quote, or empty names, are quoted, and an inner quote is
// doubled.
TEST(OptionListCodecTest, DelimitedTextQuotesWhatNeedsIt) {
  EXPECT_EQ(TOptionListCodec::JoinNames({"a", "b c", "d,e", "f\"g", ""}),
            "a,\"b c\",\"d,e\",\"f\"\"g\",\"\"");
  EXPECT_EQ(TOptionListCodec::SplitNames("a,\"b c\",\"d,e\",\"f\"\"g\",\"\""),
            (TStringList{"a", "b c", "d,e", "f\"g", ""}));
}

// Older files put blanks around names, used a blank as a separator, and left empty names between
// or after commas.
TEST(OptionListCodecTest, DelimitedTextReadsOlderFiles) {
  struct Case {
    std::string Text;
    TStringList Names;
  } cases[] = {
      {"a,b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},  // an unquoted blank ends a name
      {"a,", {"a", ""}},
      {"a,,b", {"a", "", "b"}},
      {"", {}},
      {"\"x y\"", {"x y"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TOptionListCodec::ParseDelimitedText(c.Text), c.Names) << c.Text;
}

// CRLF becomes "{<br>}". Text that already looks like a marker, or a lone "{<" or "{", must decode
// back to itself, and an unknown "{<x" is left as it is.
TEST(OptionListCodecTest, QueryLineBreaksRoundTripExactly) {
  const std::string texts[] = {"select 1",
                               "select *\r\nfrom t",
                               "select *\nfrom t\rwhere a=1\r\n",
                               "\r\r\n\n\n\r",
                               "select '{<br>}' as x",
                               "select '{<ob>}{<' || '{<lf>}'",
                               "{<",
                               "{"};
  for (const auto& t : texts) {
    std::string enc = TOptionListCodec::EncodeLineBreaks(t);
    EXPECT_EQ(enc.find_first_of("\r\n"), std::string::npos) << t;
    EXPECT_EQ(TOptionListCodec::DecodeLineBreaks(enc), t) << enc;
  }
  EXPECT_EQ(TOptionListCodec::EncodeLineBreaks("a\r\nb"), "a{<br>}b");
  EXPECT_EQ(TOptionListCodec::DecodeLineBreaks("a{<br>}b{<x"), "a\r\nb{<x");
}

// The preferred separator wins if it occurs, then ',', '#' and '*' in that order; with none of
// them present, the preferred one is used.
TEST(OptionListCodecTest, DetectsFieldSeparatorInItsOrder) {
  EXPECT_EQ(TOptionListCodec::DetectFieldSeparator(';', "a,b;c"), ';');
  EXPECT_EQ(TOptionListCodec::DetectFieldSeparator(';', "a#b,c"), ',');
  EXPECT_EQ(TOptionListCodec::DetectFieldSeparator(';', "a#b*c"), '#');
  EXPECT_EQ(TOptionListCodec::DetectFieldSeparator(';', "a*b"), '*');
  EXPECT_EQ(TOptionListCodec::DetectFieldSeparator(';', "ab"), ';');
}

}  // namespace
