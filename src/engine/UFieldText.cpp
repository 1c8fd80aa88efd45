/*
 * Renders a stored field value by the readers' fixed rules. Byte kinds become hexadecimal text
 * built in the caller's scratch. A NULL date-time value can instead take its kind's zero text.
 */
#include "UFieldText.h"

#include "UDBFunctions.h"
#include "UStrUtils.h"

namespace {
std::string_view ZeroDateTimeText(TFieldType kind) {
  switch (kind) {
    case ftDate:
      return "1899-12-30";
    case ftTime:
      return "00:00:00";
    case ftTimeStamp:
      return "0000-00-00 00:00:00.0";
    case ftTimeStampOffset:
      return "0000-00-00 00:00:00.0 00:00";
    default:
      return "1899-12-30 00:00:00";
  }
}
}  // namespace

TFieldValue FieldText(TFieldType kind, TFieldValue stored, bool fixedDateTimeText,
                      std::string& scratch) {
  if (kind == ftBytes || kind == ftVarBytes) {
    // A NULL byte value passes through as NULL, not as empty hexadecimal text.
    if (stored.IsNull()) return stored;
    // The returned value views scratch, so scratch must outlive it.
    scratch = BytesToHex(stored.Text(), true);
    return TFieldValue::OfText(scratch);
  }
  if (fixedDateTimeText && IsDateTimeField(kind) && stored.IsNull())
    return TFieldValue::Null(ZeroDateTimeText(kind));
  return stored;
}
