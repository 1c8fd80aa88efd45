// The user's regional settings: decimal separator, month names and the
// morning/afternoon words. Read once from the user's locale into one
// process-wide object; tests replace it with settings of their own.
#pragma once

#include <array>
#include <string>
#include <string_view>

class TRegionalSettings {
 public:
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  // Index 0 is January.
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;
  // The words that follow a 12-hour time before and after noon; either may
  // be empty in locales that do not use the 12-hour clock.
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // Whether the regional short date puts the day or the month first
  // ("%d/%m/%Y" reads day first; the "C" locale's "%m/%d/%y" month first; a
  // date that puts the year first has the month before the day).
  enum class TDateOrder { MonthFirst, DayFirst };
  TDateOrder DateOrder = TDateOrder::MonthFirst;

  // English names, "." / "," / "AM" / "PM" and month first: the settings of
  // the "C" locale, which tests start from.
  TRegionalSettings();

  // Settings of a named locale ("" for the user's locale from the
  // environment). A locale that cannot be loaded gives the "C" settings.
  // The process-wide locale is left untouched, so number formatting and
  // parsing elsewhere keep the "C" rules.
  static TRegionalSettings FromLocale(const char* name);
  // The order of a short-date pattern of the C library ("%d.%m.%Y"): day
  // first when its day comes before its month; month first otherwise.
  static TDateOrder DateOrderOf(std::string_view pattern);

  // The settings in force: the user's locale, read on first use, unless
  // Replace has put other settings in place. Objects that need them read
  // them when they are created.
  static const TRegionalSettings& Current();
  // Puts settings in place of the current ones (tests, or a future
  // settings dialog). Not thread-safe: call before the objects that read
  // them are created.
  static void Replace(const TRegionalSettings& settings);
};
