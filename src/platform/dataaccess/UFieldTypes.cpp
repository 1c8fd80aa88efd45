#include "UFieldTypes.h"

#include "UStrUtils.h"

namespace {
constexpr std::string_view Names[FieldTypeCount] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean",
    "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime",
    "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic",
    "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",
    "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
    "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd",
    "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp", "ftOraInterval",
    "ftLongWord", "ftShortint", "ftByte", "ftExtended", "ftConnection",
    "ftParams", "ftStream", "ftTimeStampOffset", "ftObject", "ftSingle"};
}  // namespace

std::string_view FieldTypeName(TFieldType t) {
  int i = int(t);
  if (i < 0 || i >= FieldTypeCount) return Names[0];
  return Names[i];
}

TFieldType FieldTypeFromName(std::string_view name) {
  for (int i = 0; i < FieldTypeCount; ++i)
    if (SameText(Names[i], name)) return TFieldType(i);
  return ftUnknown;
}
