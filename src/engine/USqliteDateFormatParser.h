// Date parser of SQLite: rewrites a date text of a known format into the
// text SQLite's date functions read and that sorts as its instant:
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.F...]]" or "HH:MM[:SS[.F...]]", every
// part at its full width (a fraction keeps its digits). A two-digit year
// is resolved by the pivot; a time with a time-zone offset is written as
// the same instant in UTC, and the hour 24 of a date as the next day's
// hour 0; "yyyy-mm" becomes the first day of its month.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "UDateFormatParser.h"

class TSqliteDateFormatParser : public TDateFormatParser {
 public:
  // The two-digit-year pivot comes from TAppConfig::Current().
  TSqliteDateFormatParser();

  // A two-digit year yy below the pivot is 20yy, any other 19yy (0 to
  // 100; the POSIX rule is 69).
  int TwoDigitYearPivot() const { return FYearPivot; }
  void SetTwoDigitYearPivot(int pivot) { FYearPivot = pivot; }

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
    AmPm,
    OffsetHour,   // the hours of a time-zone offset
    OffsetMinute  // its minutes
  };
  // The tokens of the groups of table row index, in group order.
  const std::vector<TToken>& GroupTokens(int index) const { return FGroupTokens[size_t(index)]; }

  // The groups of one match, group g at [g - 1].
  using TGroups = std::array<std::string_view, 16>;
  // Row index's pattern is anchored and made only of numeric groups
  // between separators: a scanner built from it reads its values without
  // the regular expression engine.
  bool HasScanner(int index) const { return !FScanners[size_t(index)].empty(); }
  // Reads text by row index's scanner. True exactly when the row's pattern
  // matches the text; the groups are then those of that match.
  bool Scan(int index, std::string_view text, TGroups& groups) const;

  // One step of a scanner.
  struct TScanStep {
    enum class TKind { Group, Literal, Spaces } Kind = TKind::Literal;
    char Literal = 0;
    // Group: which runs of digits the pattern group accepts.
    enum class TRule { Fixed, Month, Month2, Day, Day2, Hour, Minute, Second } Rule = TRule::Fixed;
    int Digits = 0;  // Fixed: how many
  };

 protected:
  // Every format of the table except the spreadsheet serial numbers and
  // "yyyymm".
  void InitFormats() override;
  void ConvertValue(int index) override;
  // Trims FValue.
  void AfterConvert() override;
  // The ISO date row: kept as it is.
  bool KeepsRow(int index) const override { return FRowPlans[size_t(index)].IsoDate; }

 private:
  // FValue rewritten as a date of table row index; false when the value
  // is no date of it.
  bool Rewrite(int index);
  // The full year of a two-digit year.
  int FullYear(int twoDigits) const {
    return twoDigits < FYearPivot ? 2000 + twoDigits : 1900 + twoDigits;
  }

  // What a table row's format asks of each value, worked out once.
  struct TRowPlan {
    bool IsoDate = false;      // kept as it is
    bool AmPm = false;         // has a morning/afternoon word
    bool MonthWord = false;    // has a month word
    bool GroupsMatch = false;  // every pattern group has a token
  };
  std::vector<std::vector<TToken>> FGroupTokens;
  std::vector<TRowPlan> FRowPlans;
  // Per table row; empty where the regular expression engine reads.
  std::vector<std::vector<TScanStep>> FScanners;
  TGroups FGroups;           // the groups of the value being converted
  std::string FOriginal;     // the value before translation
  bool FTranslated = false;  // FOriginal holds the value
  std::string FResult;       // reused while building a converted value
  int FYearPivot = 69;
};
