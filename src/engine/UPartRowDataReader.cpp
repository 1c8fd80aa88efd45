/*
 * Maps window rows onto source rows by the start index and limits the window by the load count.
 */
#include "UPartRowDataReader.h"

#include <algorithm>

TPartRowDataReader::TPartRowDataReader(TDataReader* reader, TRowCount startIndex,
                                       TRowCount loadRows)
    : TFilterDataReader(reader), FStartIndex(startIndex), FLoadRows(loadRows) {}

TRowCount TPartRowDataReader::GetRowIndex() const {
  return FDataReader->GetRowIndex() - FStartIndex + 1;
}

void TPartRowDataReader::GotoIndex(TRowCount row) { FDataReader->GotoIndex(row + FStartIndex - 1); }

bool TPartRowDataReader::HasNext() const {
  return FDataReader->HasNext() && GetRowIndex() <= FLoadRows;
}

TRowCount TPartRowDataReader::GetRecordCount() const {
  const TRowCount inner = FDataReader->GetRecordCount();
  if (inner < 0) return -1;
  // Example: with 100 source rows, start 11 and load 50, the count is min(90, 50) = 50; start 120
  // gives 0.
  return std::max<TRowCount>(0, std::min<TRowCount>(inner + 1 - FStartIndex, FLoadRows));
}
