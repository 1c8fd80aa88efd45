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
  void ConvertValue(int index) override;
  // Trims FValue.
  void AfterConvert() override;

 private:
  // FValue rewritten as a date of table row index; false when the value
  // is no date of it.
  bool Rewrite(int index);

  // What a table row's format asks of each value, worked out once.
  struct TRowPlan {
    bool IsoDate = false;      // kept as it is
    bool AmPm = false;         // has a morning/afternoon word
    bool MonthWord = false;    // has a month word
    bool GroupsMatch = false;  // every pattern group has a token
  };
  std::vector<std::vector<TToken>> FGroupTokens;
  std::vector<TRowPlan> FRowPlans;
  std::string FOriginal;  // the value before translation
  std::string FResult;    // reused while building a converted value
};
