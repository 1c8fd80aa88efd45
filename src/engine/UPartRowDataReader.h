// A reader that delivers a window of the rows of another reader: the rows
// from a start row onwards, at most a given number of them.
#pragma once

#include "UFilterDataReader.h"

// Rows of the window are numbered from 1: window row i is source row
// i + StartIndex - 1.
//
// The window ends in two ways, so that it holds whether or not the source
// knows its row count: GetRecordCount reports the window's size when the
// source count is known (the record loop stops when GetRowIndex exceeds it),
// and HasNext turns false once LoadRows rows were delivered. A source that
// does not know its count (-1) gives a window of unknown size (-1): the
// copy runs until the source or the window ends, and never ends before the
// window's first row.
class TPartRowDataReader : public TFilterDataReader {
 public:
  // reader is not owned. startIndex is the first source row delivered
  // (rows to skip + 1); loadRows the most rows delivered.
  TPartRowDataReader(TDataReader* reader, TRowCount startIndex, TRowCount loadRows);

  TRowCount StartIndex() const { return FStartIndex; }
  void SetStartIndex(TRowCount startIndex) { FStartIndex = startIndex; }
  TRowCount LoadRows() const { return FLoadRows; }
  void SetLoadRows(TRowCount loadRows) { FLoadRows = loadRows; }

  // The inner index - StartIndex + 1.
  TRowCount GetRowIndex() const override;
  // Goes to source row row + StartIndex - 1.
  void GotoIndex(TRowCount row) override;
  // The source has a row and the window is not yet full.
  bool HasNext() const override;
  // For a known source count: the count + 1 - StartIndex, lowered to
  // LoadRows, raised to 0. -1 when the source count is unknown.
  TRowCount GetRecordCount() const override;

 private:
  TRowCount FStartIndex;
  TRowCount FLoadRows;
};
