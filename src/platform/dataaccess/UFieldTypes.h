// The data-access layer's field kinds, in their fixed order (the value is
// the position from 0). The names appear in logs and in table structures.
#pragma once

#include <string_view>

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
  ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes,
  ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
  ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
  ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
  ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar,
  ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte,
  ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject,
  ftSingle
};

constexpr int FieldTypeCount = int(ftSingle) + 1;

// "ftString" for ftString, and so on.
std::string_view FieldTypeName(TFieldType t);
// The kind of a name as FieldTypeName writes it (case-insensitive);
// ftUnknown for any other text.
TFieldType FieldTypeFromName(std::string_view name);
