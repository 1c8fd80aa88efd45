/*
 * Parses and prints look-back values: a plain count, or a count with a unit letter that Seconds
 * multiplies by the unit's factor.
 */
#include "ULookback.h"

#include <cctype>
#include <cstdint>

#include "UStrUtils.h"

namespace {

long long UnitSeconds(char unit) {
  switch (unit) {
    case 's':
      return 1;
    case 'm':
      return 60;
    case 'h':
      return 3600;
    case 'd':
      return 86400;
    default:
      return 0;
  }
}

// A duration longer than this is no look-back but a mistake.
constexpr long long kMaxSeconds = 100LL * 366 * 86400;

}  // namespace

bool TLookback::Parse(std::string_view text, TLookback& out) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return false;
  std::string digits = trimmed;
  char unit = 0;
  const char last = char(std::tolower(static_cast<unsigned char>(trimmed.back())));
  if (UnitSeconds(last) > 0) {
    unit = last;
    digits.pop_back();
  }
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  int64_t count = 0;
  if (!TryStrToInt64(digits, count) || count < 0) return false;
  // Dividing instead of multiplying keeps the check from overflowing: 36600d passes the 100-year
  // cap and 36601d is refused.
  if (unit && count > kMaxSeconds / UnitSeconds(unit)) return false;
  TLookback parsed(count);
  // A zero count keeps no unit, so "0h" equals the default, inactive look-back.
  parsed.FUnit = parsed.FCount > 0 ? unit : 0;
  out = parsed;
  return true;
}

long long TLookback::Seconds() const { return FUnit ? FCount * UnitSeconds(FUnit) : 0; }

std::string TLookback::Text() const {
  if (!Active()) return std::string();
  std::string text = IntToStr(int64_t(FCount));
  if (FUnit) text += FUnit;
  return text;
}
