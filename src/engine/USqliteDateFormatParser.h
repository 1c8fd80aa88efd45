// Date parser of SQLite: rewrites a date text of a known format into the
// order year-month-day hour:minute:second.fraction that SQLite's date
// functions read.
#pragma once

#include <string>
#include <vector>

#include "UDateFormatParser.h"

class TSqliteDateFormatParser : public TDateFormatParser {
 public:
  TSqliteDateFormatParser();

  // The part of a date that a pattern group carries.
  enum class TToken {
    None,
    Year4,
    Year2,
    Month,
    MonthWord,
    Day,
    Hour,
    Minute,
    Second,
    Fraction,
    AmPm
  };
  // The tokens of the groups of table row index, in group order.
  const std::vector<TToken>& GroupTokens(int index) const { return FGroupTokens[size_t(index)]; }

 protected:
  // Every format of the table except the spreadsheet serial numbers and
  // "yyyymm".
  void InitFormats() override;
  void ConvertValue() override;
  // Trims FValue.
  void AfterConvert() override;

 private:
  // FValue rewritten by FFormat; false when the value is no date of it.
  bool Rewrite();

  std::vector<std::vector<TToken>> FGroupTokens;
  std::string FOriginal;  // the value before translation
  std::string FResult;    // reused while building a converted value
};
