/*
 * Checks the string helpers and TStringList's name=value handling: lenient booleans, whole-text
 * integers, hex round trips, case-blind name lookups and line splitting.
 */
#include <gtest/gtest.h>

#include "UStrUtils.h"
#include "UStringList.h"

// Any nonzero number reads as true ("42"), case is ignored ("TRUE"), surrounding blanks are
// allowed, and empty text gives the default.
TEST(StrUtils, BooleansReadLenientlyAsOptionFilesWriteThem) {
  struct Case {
    const char* text;
    bool def;
    bool expected;
  } cases[] = {{"-1", false, true},   {"1", false, true}, {"42", false, true},
               {"TRUE", false, true}, {"0", true, false}, {"false", true, false},
               {"yes", true, true},   {"", false, false}, {" -1 ", false, true}};
  for (const auto& c : cases) EXPECT_EQ(StrToBoolDef(c.text, c.def), c.expected) << c.text;
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
}

// The full int64 range parses. 99999999999 does not fit in 32 bits, so StrToIntDef returns the
// default 3 instead of a wrapped value.
TEST(StrUtils, IntegersParseWholeTextOrGiveDefault) {
  EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), INT64_MAX);
  EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), INT64_MIN);
  EXPECT_EQ(StrToInt64Def("12x", 7), 7);
  EXPECT_EQ(StrToIntDef("99999999999", 3), 3);
  EXPECT_EQ(StrToIntDef("+5", 0), 5);
}

// An odd number of digits ("abc") fails just as a bad digit does.
TEST(StrUtils, HexRoundTripsAndRejectsBadDigits) {
  std::string bytes;
  ASSERT_TRUE(HexToBytes(BytesToHex(std::string("\x00\xff\x10", 3)), bytes));
  EXPECT_EQ(bytes, std::string("\x00\xff\x10", 3));
  EXPECT_FALSE(HexToBytes("0g", bytes));
  EXPECT_FALSE(HexToBytes("abc", bytes));
}

// SetValue on a name in another case rewrites the entry with the new spelling. An empty value
// keeps the entry, so Count stays 3.
TEST(StringList, NameValueLookupsIgnoreCase) {
  TStringList l;
  l.Add("Id=INTEGER");
  l.Add("Name=TEXT");
  l.Add("plain");
  EXPECT_EQ(l.Values("name"), "TEXT");
  EXPECT_EQ(l.IndexOfName("ID"), 0);
  EXPECT_EQ(l.IndexOfName("plain"), -1);
  EXPECT_EQ(l.Names(2), "plain");
  l.SetValue("NAME", "VARCHAR(10)");
  EXPECT_EQ(l[1], "NAME=VARCHAR(10)");
  l.SetValue("Other", "x=y");
  EXPECT_EQ(l.Values("other"), "x=y");
  l.SetValue("id", "");
  EXPECT_EQ(l.Count(), 3);
}

// A name matches when an entry begins with it, ignoring case, and '=' follows. So "a=b" finds
// "a=b=c=REAL" with the value "c=REAL". A prefix without a following '=' ("eq=u") finds nothing,
// and neither does a whole entry.
TEST(StrUtilsTest, NameValueListFindsNamesThatHoldAnEqualsSign) {
  TStringList l;
  l.Add("eq=ual=INTEGER");
  l.Add("eq=TEXT");
  l.Add("a=b=c=REAL");
  EXPECT_EQ(l.Values("eq=ual"), "INTEGER");
  EXPECT_EQ(l.Values("EQ=UAL"), "INTEGER");
  EXPECT_EQ(l.Values("a=b=c"), "REAL");
  EXPECT_EQ(l.Values("a=b"), "c=REAL");
  EXPECT_EQ(l.IndexOfName("eq=u"), -1);
  EXPECT_EQ(l.IndexOfName("eq=ual=INTEGER"), -1);
  l.SetValue("eq=ual", "BLOB");
  EXPECT_EQ(l[0], "eq=ual=BLOB");
}

// Text joins the lines with CR LF and ends the last line with one too.
TEST(StringList, TextSplitsOnAnyLineBreak) {
  TStringList l;
  l.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
}
