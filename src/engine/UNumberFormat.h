// The notations of number texts that the number format parser recognises.
// The names appear in the log.
#pragma once

#include <string_view>

enum TNumberFormat {
  nfUndefined,   // not yet detected
  nfNethedland,  // comma as decimal separator, dots as thousands separators, optional trailing
                 // minus
  nfBoolean,     // a Boolean word
  nfHex,         // upper-case hexadecimal digits
  nfDollar,      // leading "$"
  nfNumberInt,   // "NumberInt(" ... ")"
  nfNumberLong,  // "NumberLong(" ... ")"
  nfNormal       // dot as decimal separator, commas as thousands separators
};

// "nfNormal" for nfNormal, and so on.
std::string_view NumberFormatName(TNumberFormat format);
