#include "UUniFunction.h"

#include <sqlite3.h>

#include <climits>

#include "UUniParam.h"

TStorageClass TUniFunctionCall::Read(int i, std::string_view& bytes, int64_t& integer,
                                     double& real) const {
  sqlite3_value* v = Args_[i];
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      integer = sqlite3_value_int64(v);
      return TStorageClass::Integer;
    case SQLITE_FLOAT:
      real = sqlite3_value_double(v);
      return TStorageClass::Float;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      bytes = {p ? p : "", size_t(sqlite3_value_bytes(v))};
      return TStorageClass::Text;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      const int n = sqlite3_value_bytes(v);
      bytes = p ? std::string_view(p, size_t(n)) : std::string_view();
      return TStorageClass::Blob;
    }
    default:
      bytes = {};
      return TStorageClass::Null;
  }
}

TStorageClass TUniFunctionCall::StorageClass(int i) const {
  switch (sqlite3_value_type(Args_[i])) {
    case SQLITE_INTEGER:
      return TStorageClass::Integer;
    case SQLITE_FLOAT:
      return TStorageClass::Float;
    case SQLITE_TEXT:
      return TStorageClass::Text;
    case SQLITE_BLOB:
      return TStorageClass::Blob;
    default:
      return TStorageClass::Null;
  }
}

int64_t TUniFunctionCall::Bytes(int i) const { return sqlite3_value_bytes(Args_[i]); }

int64_t TUniFunctionCall::Int64(int i) const { return sqlite3_value_int64(Args_[i]); }

void TUniFunctionCall::SetResult(const TUniParam& value) {
  switch (value.StorageClass()) {
    case TStorageClass::Null:
      sqlite3_result_null(Context_);
      return;
    case TStorageClass::Integer:
      sqlite3_result_int64(Context_, value.Int64());
      return;
    case TStorageClass::Float:
      sqlite3_result_double(Context_, value.Double());
      return;
    case TStorageClass::Text:
      sqlite3_result_text64(Context_, value.Bytes().data(), value.Bytes().size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    case TStorageClass::Blob:
      // As a bound parameter: an empty blob is a zero-length blob, not NULL.
      if (value.Bytes().empty())
        sqlite3_result_zeroblob(Context_, 0);
      else
        sqlite3_result_blob64(Context_, value.Bytes().data(), value.Bytes().size(),
                              SQLITE_TRANSIENT);
      return;
  }
}

void TUniFunctionCall::SetResult(bool value) { sqlite3_result_int(Context_, value ? 1 : 0); }

void TUniFunctionCall::SetError(std::string_view message) {
  sqlite3_result_error(Context_, message.data(),
                       message.size() > size_t(INT_MAX) ? INT_MAX : int(message.size()));
}
