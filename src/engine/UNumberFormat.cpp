/*
 * Maps each notation to its enumerator's name for log lines.
 */
#include "UNumberFormat.h"

std::string_view NumberFormatName(TNumberFormat format) {
  switch (format) {
    case nfUndefined:
      return "nfUndefined";
    case nfNethedland:
      return "nfNethedland";
    case nfBoolean:
      return "nfBoolean";
    case nfHex:
      return "nfHex";
    case nfDollar:
      return "nfDollar";
    case nfNumberInt:
      return "nfNumberInt";
    case nfNumberLong:
      return "nfNumberLong";
    case nfNormal:
      return "nfNormal";
  }
  // Reached only for a value outside the enumeration, which is reported as undefined.
  return "nfUndefined";
}
