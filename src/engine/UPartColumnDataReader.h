// A reader that delivers some columns of another reader, in a chosen order.
#pragma once

#include "UFilterDataReader.h"
#include "UStringList.h"

// Entry i of the column list is the 0-based source column, written as
// decimal text, that is delivered as column i. A source column may appear
// more than once. An entry that is not a column index of the source raises
// when its column is read.
class TPartColumnDataReader : public TFilterDataReader {
 public:
  // Neither reader nor columnIndexes is owned; both must outlive this one.
  TPartColumnDataReader(TDataReader* reader, const TStringList* columnIndexes);

  const TStringList* ColumnIndexes() const { return FColumnIndexes; }

  std::string GetFieldName(int column) const override;
  TFieldValue GetFieldValue(int column) override;
  TFieldValue FilteredFieldValue(int column) override;
  // The number of entries of the column list.
  int GetFieldCount() const override { return FColumnIndexes->Count(); }

 private:
  // The source column of column.
  int SourceColumn(int column) const;

  const TStringList* FColumnIndexes;
};
