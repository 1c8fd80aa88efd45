/*
 * Delivers the columns of a wrapped reader through a list of source column indexes, translating
 * each column number before passing the call on.
 */
#include "UPartColumnDataReader.h"

#include <cstdint>

#include "UException.h"
#include "UStrUtils.h"

TPartColumnDataReader::TPartColumnDataReader(TDataReader* reader, const TStringList* columnIndexes)
    : TFilterDataReader(reader), FColumnIndexes(columnIndexes) {}

int TPartColumnDataReader::SourceColumn(int column) const {
  if (column < 0 || column >= FColumnIndexes->Count())
    throw Exception("Column index " + IntToStr(column) + " out of range.");
  const std::string& entry = (*FColumnIndexes)[column];
  int64_t source = 0;
  // The entry is read as 64-bit, so a too-large entry fails the range check instead of wrapping.
  // Example: the list "2","0" makes column 0 read source column 2.
  if (!TryStrToInt64(entry, source) || source < 0 || source > INT32_MAX)
    throw Exception("'" + entry + "' is not a valid column index.");
  return int(source);
}

std::string TPartColumnDataReader::GetFieldName(int column) const {
  return FDataReader->GetFieldName(SourceColumn(column));
}

TFieldValue TPartColumnDataReader::GetFieldValue(int column) {
  return FDataReader->GetFieldValue(SourceColumn(column));
}

TFieldValue TPartColumnDataReader::FilteredFieldValue(int column) {
  return FDataReader->FilteredFieldValue(SourceColumn(column));
}
