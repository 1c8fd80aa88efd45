// The protocol through which the record loop, the source options and the
// bad-file creator read the rows of one source.
#pragma once

#include <string>

#include "UFieldValue.h"
#include "UObject.h"
#include "URowCount.h"

// A reader delivers rows one at a time; column indexes are 0-based, row
// indexes 1-based. Call order of the record loop: Open, GetFieldCount,
// GotoIndex(1), then per row HasNext, FilteredFieldValue for every column,
// Next; GetRecordCount once as the total (-1: unknown); Close at the end.
//
// Values: GetFieldValue / FilteredFieldValue give a view with the value's
// NULL flag and storage class (see TFieldValue for the contract with the
// writers); GetValue / FilteredValue give a copy of the text for callers
// that keep it (samples, error texts, bad-file lines).
class TDataReader : public TObject {
 public:
  // The 1-based index of the row the reader stands on (0 before the first
  // open).
  virtual TRowCount GetRowIndex() const { return FRowIndex; }
  // " Row " followed by the row index, for error texts.
  virtual std::string GetPositionText() const;
  // Whether the source has a header line; database readers never have one.
  virtual bool GetHasHeader() const { return FHasHeader; }
  // "DataReader class " + class name + "\r\n" + " Desc: " + GetDesc.
  virtual std::string GetInfo() const;

  virtual void Open() = 0;
  virtual void Close() = 0;
  // Opens for reading every row; the base calls Open.
  virtual void OpenAll();
  // Opens for a sample of at most count rows; the base calls Open.
  virtual void OpenFirst(int count);
  // Moves forward to the given row; never moves backwards.
  virtual void GotoIndex(TRowCount row) = 0;
  // True while the reader stands on a row.
  virtual bool HasNext() const = 0;
  virtual void Next() = 0;

  virtual std::string GetFieldName(int column) const = 0;
  // The value of a column of the current row.
  virtual TFieldValue GetFieldValue(int column) = 0;
  // The value as the record loop reads it; the base gives GetFieldValue.
  virtual TFieldValue FilteredFieldValue(int column);
  std::string GetValue(int column) { return std::string(GetFieldValue(column).Text()); }
  std::string FilteredValue(int column) { return std::string(FilteredFieldValue(column).Text()); }

  // Rows in the source; -1 when unknown.
  virtual TRowCount GetRecordCount() const = 0;
  virtual int GetFieldCount() const = 0;
  virtual std::string GetDesc() const = 0;
  // The file that receives the rows this reader's copy rejects.
  virtual std::string GetBadFileName() const = 0;

 protected:
  bool FHasHeader = false;
  TRowCount FRowIndex = 0;
};
