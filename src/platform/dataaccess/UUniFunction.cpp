/*
 * Lets the code of a scalar SQL function read its arguments and set its result through SQLite's C
 * API. TUniFunctionCall reads argument i from its sqlite3_value array, directly or through
 * TArgumentSource for ReadSqliteValue, and writes the result to its context. Texts and blobs are
 * passed with SQLITE_TRANSIENT, so SQLite copies them before the call returns.
 */
#include "UUniFunction.h"

#include <sqlite3.h>

#include <climits>

#include "USqliteValue.h"
#include "UUniParam.h"

namespace {

// An argument of a function call, as ReadSqliteValue reads it.
struct TArgumentSource {
  // One argument, giving ReadSqliteValue its type, number, text and blob readers.
  sqlite3_value* Value;
  int Type() const { return sqlite3_value_type(Value); }
  int64_t Int64() const { return sqlite3_value_int64(Value); }
  double Double() const { return sqlite3_value_double(Value); }
  const unsigned char* Text() const { return sqlite3_value_text(Value); }
  const void* Blob() const { return sqlite3_value_blob(Value); }
  int Bytes() const { return sqlite3_value_bytes(Value); }
};

}  // namespace

// i must be below the call's argument count; no range check is made here.
TStorageClass TUniFunctionCall::Read(int i, std::string_view& bytes, int64_t& integer,
                                     double& real) const {
  return ReadSqliteValue(TArgumentSource{Args_[i]}, bytes, integer, real);
}

int64_t TUniFunctionCall::Int64(int i) const { return sqlite3_value_int64(Args_[i]); }

TStorageClass TUniFunctionCall::StorageClass(int i) const {
  return StorageClassOfSqliteType(sqlite3_value_type(Args_[i]));
}

void TUniFunctionCall::SetResult(const TUniParam& value) {
  switch (value.StorageClass()) {
    case TStorageClass::Null:
      SetResultNull();
      return;
    case TStorageClass::Integer:
      sqlite3_result_int64(Context_, value.Int64());
      return;
    case TStorageClass::Float:
      sqlite3_result_double(Context_, value.Double());
      return;
    case TStorageClass::Text:
      SetResultText(value.Bytes());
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

// SQLite has no Boolean storage class, so true and false become the integers 1 and 0.
void TUniFunctionCall::SetResult(bool value) { sqlite3_result_int(Context_, value ? 1 : 0); }

void TUniFunctionCall::SetResultText(std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so text may point into a temporary.
  sqlite3_result_text64(Context_, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void TUniFunctionCall::SetResultNull() { sqlite3_result_null(Context_); }

// sqlite3_result_error takes an int byte count, so a message longer than INT_MAX bytes is cut
// there.
void TUniFunctionCall::SetError(std::string_view message) {
  sqlite3_result_error(Context_, message.data(),
                       message.size() > size_t(INT_MAX) ? INT_MAX : int(message.size()));
}
