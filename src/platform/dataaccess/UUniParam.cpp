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
