// The look-back of an incremental upsert as the command line and the
// session file give it: a count, or a duration with its unit.
#include <gtest/gtest.h>

#include <string>

#include "ULookback.h"

namespace {

TEST(LookbackTest, ReadsCountsAndDurationsAndRefusesTheRest) {
  struct Case {
    const char* Text;
    bool Read;
    long long Count;
    long long Seconds;
    const char* Written;
  } cases[] = {
      {"500", true, 500, 0, "500"},
      {"90s", true, 0, 90, "90s"},
      {" 2h ", true, 0, 7200, "2h"},
      {"7D", true, 0, 604800, "7d"},
      {"15m", true, 0, 900, "15m"},
      {"0", true, 0, 0, ""},
      {"-1", false, 0, 0, ""},
      {"1.5h", false, 0, 0, ""},
      {"h", false, 0, 0, ""},
      {"2 h", false, 0, 0, ""},
      {"3w", false, 0, 0, ""},
      {"", false, 0, 0, ""},
      {"99999999999d", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    TLookback lookback;
    EXPECT_EQ(TLookback::Parse(c.Text, lookback), c.Read) << c.Text;
    EXPECT_EQ(lookback.Count(), c.Count) << c.Text;
    EXPECT_EQ(lookback.Seconds(), c.Seconds) << c.Text;
    EXPECT_EQ(lookback.Text(), c.Written) << c.Text;
    EXPECT_EQ(lookback.IsDuration(), c.Seconds > 0) << c.Text;
  }
}

}  // namespace
