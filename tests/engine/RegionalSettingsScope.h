// Puts regional settings in place for the lifetime of a test and restores
// the previous ones afterwards.
#pragma once

#include "URegionalSettings.h"

class RegionalSettingsScope {
 public:
  explicit RegionalSettingsScope(const TRegionalSettings& settings)
      : Saved_(TRegionalSettings::Current()) {
    TRegionalSettings::Replace(settings);
  }
  ~RegionalSettingsScope() { TRegionalSettings::Replace(Saved_); }
  RegionalSettingsScope(const RegionalSettingsScope&) = delete;
  RegionalSettingsScope& operator=(const RegionalSettingsScope&) = delete;

 private:
  TRegionalSettings Saved_;
};

// English month names, "." decimals, "AM"/"PM".
inline TRegionalSettings EnglishSettings() { return TRegionalSettings(); }

// German-style settings: comma decimals, German month names, no 12-hour
// words.
inline TRegionalSettings GermanSettings() {
  TRegionalSettings s;
  s.DecimalSeparator = ",";
  s.ThousandSeparator = ".";
  s.ShortMonthNames = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  s.LongMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  s.TimeAMString = "";
  s.TimePMString = "";
  return s;
}

// Chinese-style settings: month names with digits and morning/afternoon
// words of their own.
inline TRegionalSettings ChineseSettings() {
  TRegionalSettings s;
  s.ShortMonthNames = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                       "7月", "8月", "9月", "10月", "11月", "12月"};
  s.LongMonthNames = {"一月", "二月", "三月", "四月", "五月",   "六月",
                      "七月", "八月", "九月", "十月", "十一月", "十二月"};
  s.TimeAMString = "上午";
  s.TimePMString = "下午";
  return s;
}
