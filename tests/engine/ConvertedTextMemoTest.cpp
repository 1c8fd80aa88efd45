// The memo gives back exactly what was remembered for a text of a field,
// never for another field or a text it left out, and a field whose texts
// do not come back stops remembering.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "UConvertedTextMemo.h"
#include "UUniParam.h"

namespace {

TUniParam TextParam(const std::string& text) {
  TUniParam p("p");
  p.SetText(text);
  return p;
}

std::string Day(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1900 + n / 372, n / 31 % 12 + 1, n % 31 + 1);
  return buf;
}

}  // namespace

TEST(ConvertedTextMemoTest, GivesBackWhatWasRememberedForItsFieldOnly) {
  TConvertedTextMemo memo;
  memo.Reset(3);
  memo.Enable(0);
  memo.Enable(2);
  TUniParam null("n");
  TUniParam number("i");
  number.SetInt64(7);
  const std::string longText(TConvertedTextMemo::kMaxText + 1, '1');
  const std::string longResult(TConvertedTextMemo::kMaxResult + 1, '2');

  memo.Remember(0, "17.11.2005", TextParam("2005-11-17"));
  memo.Remember(0, "N/A", null);
  memo.Remember(0, "2009-02-22", TextParam("2009-02-22"));  // kept as it is
  const std::string longest(TConvertedTextMemo::kMaxText, '7');  // not held in its slot
  memo.Remember(0, "Tuesday, 17 Nov. 2005", TextParam("2005-11-17"));
  memo.Remember(0, longest, TextParam(longest));
  memo.Remember(0, "", TextParam(""));
  memo.Remember(0, "7", number);                  // not a text or NULL
  memo.Remember(0, longText, TextParam("x"));     // text too long
  memo.Remember(0, "x", TextParam(longResult));   // result too long
  memo.Remember(1, "17.11.2005", TextParam("?"));  // field not enabled

  TConvertedTextMemo::TResult r;
  ASSERT_TRUE(memo.Find(0, "17.11.2005", r));
  EXPECT_FALSE(r.Null);
  EXPECT_EQ(r.Text, "2005-11-17");
  ASSERT_TRUE(memo.Find(0, "2009-02-22", r));
  EXPECT_FALSE(r.Null);
  EXPECT_EQ(r.Text, "2009-02-22");
  ASSERT_TRUE(memo.Find(0, "Tuesday, 17 Nov. 2005", r));
  EXPECT_EQ(r.Text, "2005-11-17");
  ASSERT_TRUE(memo.Find(0, longest, r));
  EXPECT_EQ(r.Text, longest);
  ASSERT_TRUE(memo.Find(0, "N/A", r));
  EXPECT_TRUE(r.Null);
  ASSERT_TRUE(memo.Find(0, "", r));
  EXPECT_FALSE(r.Null);
  EXPECT_EQ(r.Text, "");
  for (const std::string& missing : {std::string("7"), longText, std::string("x"),
                                     std::string("17.11.200"), std::string("17.11.2005 ")})
    EXPECT_FALSE(memo.Find(0, missing, r)) << missing;
  EXPECT_FALSE(memo.Find(1, "17.11.2005", r));
  EXPECT_FALSE(memo.Find(2, "17.11.2005", r));

  // Thousands of texts: every one found with its own result as the table grows.
  // Every other one kept as it is.
  const auto resultOf = [](int n) { return n % 2 ? "r" + std::to_string(n) : Day(n); };
  for (int n = 0; n < 5000; ++n) memo.Remember(2, Day(n), TextParam(resultOf(n)));
  for (int n = 0; n < 5000; ++n) {
    // A result that is the text itself is the very text asked for.
    const std::string day = Day(n);
    ASSERT_TRUE(memo.Find(2, day, r)) << n;
    EXPECT_EQ(r.Text, resultOf(n));
  }
  memo.Reset(3);
  EXPECT_FALSE(memo.Find(0, "17.11.2005", r));
}

TEST(ConvertedTextMemoTest, AFieldWhoseTextsDoNotComeBackStopsOnceFull) {
  TConvertedTextMemo memo;
  memo.Reset(2);
  memo.Enable(0);
  memo.Enable(1);
  TConvertedTextMemo::TResult r;
  const int distinct = int(TConvertedTextMemo::kMaxTexts) + 10;
  for (int n = 0; n < distinct; ++n) {
    // Field 0: every text new. Field 1: each text met three times running.
    const std::string once = "t" + std::to_string(n);
    if (!memo.Find(0, once, r)) memo.Remember(0, once, TextParam(once));
    for (int k = 0; k < 3; ++k) {
      const std::string again = "a" + std::to_string(n);
      if (!memo.Find(1, again, r)) memo.Remember(1, again, TextParam(again));
    }
  }
  EXPECT_FALSE(memo.Enabled(0));
  EXPECT_FALSE(memo.Find(0, "t1", r));
  EXPECT_TRUE(memo.Enabled(1));
  ASSERT_TRUE(memo.Find(1, "a3", r));
  EXPECT_EQ(r.Text, "a3");
}
