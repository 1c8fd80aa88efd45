/*
 * Links the matcher to its table structure: the parser and each field's kind come from it, and
 * without a structure there is neither.
 */
#include "UTableDateFormatMatcher.h"

#include "UDBFunctions.h"
#include "UTableStruct.h"

TDateFormatParser* TTableDateFormatMatcher::GetParser() {
  return FTableStruct ? &FTableStruct->DateFormatParser() : nullptr;
}

bool TTableDateFormatMatcher::IsDateField(std::string_view fieldName) {
  return FTableStruct && IsDateTimeField(FTableStruct->FindFieldKind(fieldName));
}
