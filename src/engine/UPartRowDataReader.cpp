#include "UPartRowDataReader.h"

#include <algorithm>
#include <cstdint>

TPartRowDataReader::TPartRowDataReader(TDataReader* reader, int startIndex, int loadRows)
    : TFilterDataReader(reader), FStartIndex(startIndex), FLoadRows(loadRows) {}

int TPartRowDataReader::GetRowIndex() const {
  return int(int64_t(FDataReader->GetRowIndex()) - FStartIndex + 1);
}

void TPartRowDataReader::GotoIndex(int row) {
  const int64_t source = int64_t(row) + FStartIndex - 1;
  FDataReader->GotoIndex(int(std::clamp<int64_t>(source, INT32_MIN, INT32_MAX)));
}

bool TPartRowDataReader::HasNext() const {
  return FDataReader->HasNext() && GetRowIndex() <= FLoadRows;
}

int TPartRowDataReader::GetRecordCount() const {
  const int inner = FDataReader->GetRecordCount();
  if (inner < 0) return -1;
  const int64_t rows = int64_t(inner) + 1 - FStartIndex;
  return int(std::max<int64_t>(0, std::min<int64_t>(rows, FLoadRows)));
}
