// Numbers as the windows show them to people.
#pragma once

#include <QString>
#include <cstdint>

class TNumberText {
 public:
  // A count with the locale's thousands separators, also in the C locale
  // ("1,000,000").
  static QString Grouped(int64_t n);
};
