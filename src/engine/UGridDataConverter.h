// The record loop over a row-and-column reader and writer: copies the rows
// of one item, rejecting the rows that fail to read, to convert or to write
// into the bad file.
#pragma once

#include <exception>
#include <string>

#include "UIterativeConverter.h"

class TBadFileCreator;
class TDataReader;
class TDataWriter;
class TRecordLoopItem;

// Per item: Init (item prepared, reader opened, bad file started) ->
// StartConvert (counters cleared, writer started, reader on row 1) -> one
// record per source row -> EndConvert (writer finished) -> Finalize (bad
// file closed, reader closed). In an N-to-1 session the writer starts with
// the first item and finishes with the last.
//
// Per record: every column's value goes from the reader to the writer with
// its NULL flag and storage class, then the writer stores the row. A failing
// row is counted; its description goes to the status; the first 5 go to the
// log at error level, detailed write failures are logged at debug level for
// the first 20; rows that could be read go to the bad file.
class TGridDataConverter : public TIterativeConverter {
 public:
  // The item to run next (not owned); the executor sets it before Execute.
  void SetConvertItem(TRecordLoopItem* item) { FConvertItem = item; }
  TRecordLoopItem* ConvertItem() const { return FConvertItem; }

 protected:
  void Init() override;
  void StartConvert() override;
  void EndConvert() override;
  void Finalize() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  void CalcTotalRows() override;
  int GetRowIndex() override;

 private:
  void ReadError(const std::exception& e);
  void SetValueError(const std::exception& e, int column, std::string_view value);
  void WriteError(const std::exception& e);
  bool WriterStartsHere() const;
  bool WriterEndsHere() const;

  TRecordLoopItem* FConvertItem = nullptr;
  int FColumnCount = 0;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  TBadFileCreator* FBadFileCreator = nullptr;
};
