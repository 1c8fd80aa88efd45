// The base of the writers that write a file: field names and kinds, the
// text encoding and the file name with its date placeholders.
#pragma once

#include <string>

#include "UDataWriter.h"
#include "UTableStruct.h"

class TFileWriter : public TDataWriter {
 public:
  const TStringList& GetFieldNames() const override { return FFieldNames; }
  // Copies the list.
  void SetFieldNames(const TStringList& names) { FFieldNames = names; }
  const TTableStruct::TFieldKindMap& FieldKinds() const { return FFieldKinds; }

  // "ANSI", "UTF-8", "UTF-8 + BOM", "Unicode" or "Unicode Big Endian".
  const std::string& Encoding() const { return FEncoding; }
  void SetEncoding(const std::string& encoding) { FEncoding = encoding; }

  // Keeps name as the template and, when it holds "#", replaces "#yyyy#",
  // "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any letter case) by the
  // parts of one reading of the clock.
  void SetFileName(const std::string& name);
  const std::string& FileName() const { return FFileName; }
  const std::string& FileNameTemplate() const { return FFileNameTemplate; }

  // "To File: " + the file name.
  std::string GetDesc() const override;
  // The source's field names and kinds.
  void InitBySourceTableStruct(const TTableStruct& source) override;
  // Creates every missing folder of the file's path.
  void ForceFolder() const;

 protected:
  TStringList FFieldNames;
  TTableStruct::TFieldKindMap FFieldKinds;
  std::string FEncoding = "UTF-8";
  std::string FFileNameTemplate;
  std::string FFileName;
};
