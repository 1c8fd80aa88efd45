/*
 * Stores one value per call and switches the storage class to match. Text and blob share Bytes_.
 * Setting a number leaves the old bytes in place, unused by the new class.
 */
#include "UUniParam.h"

void TUniParam::SetText(std::string_view text) {
  Bytes_.assign(text);
  Class_ = TStorageClass::Text;
}

void TUniParam::SetInt64(int64_t v) {
  Int_ = v;
  Class_ = TStorageClass::Integer;
}

void TUniParam::SetDouble(double v) {
  Double_ = v;
  Class_ = TStorageClass::Float;
}

void TUniParam::SetBlob(std::string_view bytes) {
  Bytes_.assign(bytes);
  Class_ = TStorageClass::Blob;
}

void TUniParam::SetValueOf(const TUniParam& other) {
  // Dispatches only on other's class and copies the one member that class uses.
  switch (other.Class_) {
    case TStorageClass::Integer: return SetInt64(other.Int_);
    case TStorageClass::Float: return SetDouble(other.Double_);
    case TStorageClass::Text: return SetText(other.Bytes_);
    case TStorageClass::Blob: return SetBlob(other.Bytes_);
    case TStorageClass::Null: return SetNull();
  }
}
