// Translates the user's regional month names and morning/afternoon words in
// date texts into the English forms that the date patterns and the
// conversion understand. All searches are case-sensitive.
#pragma once

#include <string>
#include <string_view>

#include "UStringList.h"

class TRegionalSettings;

class TDateLocaleTranslator {
 public:
  // Built from TRegionalSettings::Current() at this moment.
  TDateLocaleTranslator();
  explicit TDateLocaleTranslator(const TRegionalSettings& settings);

  // The regional morning word or the regional afternoon word occurs in the
  // text. An empty regional word never occurs.
  bool HasLocalAmPm(std::string_view text) const;
  // The first regional morning word becomes "AM", the first regional
  // afternoon word "PM".
  std::string TranslateAmPm(std::string_view text) const;
  // One of the twelve regional short month names occurs in the text.
  bool HasLocalMonth(std::string_view text) const;
  // For each month in order, the first occurrence of its regional full
  // name becomes the English full name in lower case, or, when the full
  // name does not occur, the first occurrence of its regional short name
  // becomes the English abbreviation ("jan" ... "dec").
  std::string TranslateMonths(std::string_view text) const;
  // The month number ("1" to "12") of a month word: an English or regional
  // short or full name in any ASCII case, with or without a final "." ;
  // an empty text when the word names no month.
  std::string MonthsToNumbers(std::string_view word) const;
  // The same month as a number (1 to 12); 0 when the word names no month.
  int MonthNumber(std::string_view word) const;

  const TStringList& AmPmWords() const { return FAmPmWords; }
  const TStringList& LocalMonths() const { return FLocalMonths; }
  const TStringList& EnglishMonths() const { return FEnglishMonths; }

 private:
  TStringList FAmPmWords;        // morning word, afternoon word
  TStringList FLocalMonths;      // twelve regional short names
  TStringList FLocalLongMonths;  // twelve regional full names
  TStringList FEnglishMonths;
  TStringList FEnglishLongMonths;  // "jan" ... "dec"
};
