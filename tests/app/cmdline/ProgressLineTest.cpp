/*
 * Checks the static text helpers of TProgressLine: Render builds a progress line from rows,
 * expected total and elapsed milliseconds, Summary builds the closing line, and ShouldRedraw with
 * Redraw decide when and how the line is rewritten in place.
 */
#include <gtest/gtest.h>

#include "UProgressLine.h"

TEST(ProgressLineTest, ShowsRowsPercentElapsedAndRemaining) {
  struct Case {
    long long Rows, Total, Elapsed;
    const char* Text;
  } cases[] = {
      {1200, 5000, 3000, "orders: 1200 / 5000 rows  24%  Elapsed: 00:00:03  Remaining: 00:00:10"},
      {5000, 5000, 4000, "orders: 5000 / 5000 rows  100%  Elapsed: 00:00:04  Remaining: 00:00:00"},
      {0, 5000, 0, "orders: 0 / 5000 rows  0%  Elapsed: 00:00:00  Remaining: 00:00:00"},
      {0, 0, 10, "orders: 0 / 0 rows  100%  Elapsed: 00:00:00  Remaining: 00:00:00"},
      // More rows than expected never shows a negative remaining time.
      {6000, 5000, 6000, "orders: 6000 / 5000 rows  100%  Elapsed: 00:00:06  Remaining: 00:00:00"},
      {1500, -1, 2000, "orders: 1500 rows  Elapsed: 00:00:02"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TProgressLine::Render("orders", c.Rows, c.Total, c.Elapsed), c.Text);
}

TEST(ProgressLineTest, SummaryNamesRejectedRowsOnlyWhenThereAreSome) {
  EXPECT_EQ(TProgressLine::Summary("t", 10, 0, 61000), "t: 10 rows copied  Elapsed: 00:01:01");
  EXPECT_EQ(TProgressLine::Summary("t", 10, 3, 0),
            "t: 10 rows copied, 3 rejected  Elapsed: 00:00:00");
}

TEST(ProgressLineTest, RedrawsWhenThePercentChangesOrEveryThousandRowsOfAnUnknownTotal) {
  EXPECT_FALSE(TProgressLine::ShouldRedraw(10, 10, 100));
  EXPECT_TRUE(TProgressLine::ShouldRedraw(10, 11, 100));
  // 100 and 199 of 20000 are both 0%, so there is no redraw; 200 is 1%.
  EXPECT_FALSE(TProgressLine::ShouldRedraw(100, 199, 20000));
  EXPECT_TRUE(TProgressLine::ShouldRedraw(100, 200, 20000));
  EXPECT_FALSE(TProgressLine::ShouldRedraw(1000, 1999, -1));
  // With an unknown total, a redraw comes only when the count crosses a thousand, as from 1999 to
  // 2000.
  EXPECT_TRUE(TProgressLine::ShouldRedraw(1999, 2000, -1));
  // A carriage return returns to the line start and the escape clears what is left of the old
  // line.
  EXPECT_EQ(TProgressLine::Redraw("x"), "\rx\x1b[K");
}
