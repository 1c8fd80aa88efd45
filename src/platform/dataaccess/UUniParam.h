// One named parameter of a query: its name, field kind and value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UFieldTypes.h"

// A parameter holds one value of one storage class (NULL at creation and
// after Clear). Setting a value keeps the parameter's buffer, so setting a
// new text of similar length per row allocates nothing. The value is bound
// when the statement runs, never earlier.
class TUniParam {
 public:
  explicit TUniParam(std::string name) : Name_(std::move(name)) {}

  // The name without its ":" prefix; empty for a positional "?".
  const std::string& Name() const { return Name_; }
  // The field kind the caller gives the parameter; it is kept for the caller
  // and does not change how the value is bound (the value's own storage
  // class does).
  TFieldType DataType() const { return DataType_; }
  void SetDataType(TFieldType kind) { DataType_ = kind; }

  // SQL NULL. Clear keeps the field kind.
  void Clear() { Class_ = TStorageClass::Null; }
  void SetNull() { Clear(); }
  void SetText(std::string_view text);
  void SetInt64(int64_t v);
  void SetDouble(double v);
  // Bytes stored as a BLOB; zero bytes are kept.
  void SetBlob(std::string_view bytes);
  // The value and storage class of other (not its name or field kind).
  void SetValueOf(const TUniParam& other);

  bool IsNull() const { return Class_ == TStorageClass::Null; }
  TStorageClass StorageClass() const { return Class_; }
  // The text or the blob's bytes; empty for other classes.
  std::string_view Bytes() const { return Bytes_; }
  int64_t Int64() const { return Int_; }
  double Double() const { return Double_; }

 private:
  std::string Name_;
  TFieldType DataType_ = ftUnknown;
  TStorageClass Class_ = TStorageClass::Null;
  std::string Bytes_;
  int64_t Int_ = 0;
  double Double_ = 0;
};
