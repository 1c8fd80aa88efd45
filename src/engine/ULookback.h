// How far an incremental upsert reads back below the target's largest
// value of its column, for sources that commit rows late: a count in the
// column's own units ("500"), or for a date-and-time column a duration
// ("90s", "15m", "2h", "7d").
#pragma once

#include <string>
#include <string_view>

class TLookback {
 public:
  TLookback() = default;
  // A count in the column's units; 0 or less: no look-back.
  TLookback(long long count) : FCount(count > 0 ? count : 0) {}  // NOLINT: a count reads as one

  // A count, or a duration: a count followed by s, m, h or d (any letter
  // case), with no blanks in between; blanks around are ignored. False for
  // anything else (a sign, a fraction, another unit, a duration of more
  // than 100 years); out is left as it was then.
  static bool Parse(std::string_view text, TLookback& out);

  bool Active() const { return FCount > 0; }
  bool IsDuration() const { return FUnit != 0; }
  // The count in the column's units (not a duration).
  long long Count() const { return FUnit ? 0 : FCount; }
  // The duration in seconds (0 for a count).
  long long Seconds() const;
  // As Parse reads it: "500", "2h"; empty when not active.
  std::string Text() const;

  bool operator==(const TLookback& other) const = default;

 private:
  long long FCount = 0;
  // 's', 'm', 'h' or 'd'; 0 for a count.
  char FUnit = 0;
};
