/*
 * Checks TRegionalSettings. The C locale and unknown locale names give a dot decimal separator and
 * English month and AM/PM names. Reading a locale leaves the process locale untouched, and Replace
 * overwrites the shared Current object.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "URegionalSettings.h"

namespace {

TEST(RegionalSettings, CLocaleGivesEnglishNamesAndDotDecimals) {
  const TRegionalSettings s = TRegionalSettings::FromLocale("C");
  EXPECT_EQ(s.DecimalSeparator, ".");
  EXPECT_EQ(s.ShortMonthNames[0], "Jan");
  EXPECT_EQ(s.ShortMonthNames[11], "Dec");
  EXPECT_EQ(s.LongMonthNames[8], "September");
  EXPECT_EQ(s.TimeAMString, "AM");
  EXPECT_EQ(s.TimePMString, "PM");
}

TEST(RegionalSettings, UnknownLocaleFallsBackToTheCSettings) {
  const TRegionalSettings s = TRegionalSettings::FromLocale("xx_NOWHERE.UTF-8");
  EXPECT_EQ(s.DecimalSeparator, ".");
  EXPECT_EQ(s.ShortMonthNames[4], "May");
}

// FromLocale("") reads the user's environment locale. snprintf still writing "2.5" shows that
// number formatting for the process is unchanged.
TEST(RegionalSettings, ReadingTheUserLocaleLeavesTheProcessLocaleAlone) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  (void)TRegionalSettings::FromLocale("");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 2.5);
  EXPECT_STREQ(buf, "2.5");
}

// Current() keeps returning the same object after Replace, so the saved copy must be put back for
// later tests.
TEST(RegionalSettings, ReplaceChangesTheCurrentSettingsInPlace) {
  const TRegionalSettings& current = TRegionalSettings::Current();
  const TRegionalSettings saved = current;
  TRegionalSettings comma;
  comma.DecimalSeparator = ",";
  TRegionalSettings::Replace(comma);
  EXPECT_EQ(current.DecimalSeparator, ",");
  EXPECT_EQ(&TRegionalSettings::Current(), &current);
  TRegionalSettings::Replace(saved);
}

}  // namespace
