// Recognises the notation of a number text (thousands separators, comma
// decimals, Boolean words, hexadecimal, dollar sign, NumberInt(...) and
// NumberLong(...)) and rewrites it into a plain number text, either for a
// query parameter (target "DB") or for a SQL literal (target "SQL").
//
// Results are built from the text's own characters: every digit is kept,
// nothing passes through a floating-point value, and 64-bit integers stay
// exact. A "SQL" result uses "." as decimal separator; a "DB" result uses
// the regional decimal separator, as the writer reads it.
#pragma once

#include <string>
#include <string_view>

#include "UNumberFormat.h"

class TRegionalSettings;

class TNumberFormatParser {
 public:
  // The decimal separator is read once, from TRegionalSettings::Current()
  // or from the given settings.
  TNumberFormatParser();
  explicit TNumberFormatParser(const TRegionalSettings& settings);

  // The notation of the text; never nfUndefined.
  TNumberFormat DetectFormat(std::string_view text) const;
  // The text rewritten by the notation for the target ("DB"; any other
  // target is "SQL"). A text that is not in the notation (a later value of
  // a column whose first value fixed the notation) is rewritten as an
  // nfNormal text, never emptied or reinterpreted; a text that is no number
  // at all comes back as it is, so that the writer refuses it. Raises
  // Exception for a hexadecimal text beyond the signed 64-bit range.
  std::string ConvertNumber(std::string_view text, TNumberFormat format,
                            std::string_view target) const;

  // Not empty, only digits 0-9 and upper-case A-F, and at least one letter.
  static bool IsHexText(std::string_view text);
  // "true", "y", "yes", "是" give 1; "false", "n", "no", "否" give 0;
  // compared trimmed and without regard to ASCII case. -1 for other texts.
  static int BooleanWordValue(std::string_view text);

  const std::string& DecimalSeparator() const { return FDecimalSeparator; }

 private:
  std::string NormalRewrite(std::string_view text) const;
  std::string EuropeanRewrite(std::string_view text) const;
  std::string HexToDecimal(std::string_view text) const;

  std::string FDecimalSeparator;
};
