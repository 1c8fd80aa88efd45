// A reader that wraps another reader and forwards to it: the base of the
// readers that narrow a source to some of its columns or rows.
#pragma once

#include "UDataReader.h"

class TFilterDataReader : public TDataReader {
 public:
  // reader is not owned and must outlive this reader.
  explicit TFilterDataReader(TDataReader* reader) : FDataReader(reader) {}

  TDataReader* DataReader() const { return FDataReader; }

  TRowCount GetRowIndex() const override { return FDataReader->GetRowIndex(); }
  std::string GetPositionText() const override;
  bool GetHasHeader() const override { return FDataReader->GetHasHeader(); }
  // "FilterDataReader class " + class name + "\r\n" + " " + the inner
  // reader's GetInfo.
  std::string GetInfo() const override;
  void Open() override { FDataReader->Open(); }
  void Close() override { FDataReader->Close(); }
  void OpenAll() override { FDataReader->OpenAll(); }
  void OpenFirst(int count) override { FDataReader->OpenFirst(count); }
  void GotoIndex(TRowCount row) override { FDataReader->GotoIndex(row); }
  bool HasNext() const override { return FDataReader->HasNext(); }
  void Next() override { FDataReader->Next(); }
  std::string GetFieldName(int column) const override { return FDataReader->GetFieldName(column); }
  TFieldValue GetFieldValue(int column) override { return FDataReader->GetFieldValue(column); }
  TFieldValue FilteredFieldValue(int column) override {
    return FDataReader->FilteredFieldValue(column);
  }
  TRowCount GetRecordCount() const override { return FDataReader->GetRecordCount(); }
  int GetFieldCount() const override { return FDataReader->GetFieldCount(); }
  std::string GetDesc() const override { return FDataReader->GetDesc(); }
  std::string GetBadFileName() const override { return FDataReader->GetBadFileName(); }

 protected:
  TDataReader* FDataReader;
};
