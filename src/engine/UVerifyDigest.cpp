#include "UVerifyDigest.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>

namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

constexpr uint64_t kOdd1 = TVerifyDigest::kOdd;
constexpr uint64_t kOdd2 = 0xC2B2AE3D27D4EB4Full;

// The last 0 to 8 bytes at p as one word, by whole loads (overlapping for
// 5 to 7): for a given n every byte counts. An empty value may come with no
// buffer at all.
inline uint64_t Tail(const char* p, size_t n) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    return uint64_t(hi) << 32 | lo;
  }
  if (n == 0) return 0;
  return uint64_t(u[0]) << 16 | uint64_t(u[n / 2]) << 8 | u[n - 1];
}

// One step is a bijection of the state for a given word and of the word for
// a given state: two inputs of one length that differ in one word always
// hash apart. Two lanes take the words in turn (one multiply per 8 bytes).
uint64_t HashBytes(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  uint64_t a = 0x243F6A8885A308D3ull;
  uint64_t b = 0x13198A2E03707344ull;
  for (; n >= 16; p += 16, n -= 16) {
    uint64_t w0, w1;
    std::memcpy(&w0, p, 8);
    std::memcpy(&w1, p + 8, 8);
    a = std::rotl((a ^ w0) * kOdd1, 31);
    b = std::rotl((b ^ w1) * kOdd2, 29);
  }
  uint64_t w0 = 0, w1 = 0;
  if (n > 8) {
    std::memcpy(&w0, p, 8);
    w1 = Tail(p + 8, n - 8);
  } else {
    w0 = Tail(p, n);
  }
  a = std::rotl((a ^ w0) * kOdd1, 31);
  b = std::rotl((b ^ w1) * kOdd2, 29);
  return Mix(a ^ std::rotl(b, 17) ^ (uint64_t(bytes.size()) * kOdd2));
}

struct TAggregate {
  uint64_t Sum;
};

void Step(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* state = static_cast<TAggregate*>(sqlite3_aggregate_context(context, sizeof(TAggregate)));
  if (!state) {
    sqlite3_result_error_nomem(context);
    return;
  }
  uint64_t row = TVerifyDigest::RowSeed();
  for (int i = 0; i < argc; ++i) {
    sqlite3_value* v = argv[i];
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER:
        row = TVerifyDigest::AddValue(row, i, TStorageClass::Integer, {}, sqlite3_value_int64(v), 0);
        break;
      case SQLITE_FLOAT:
        row = TVerifyDigest::AddValue(row, i, TStorageClass::Float, {}, 0, sqlite3_value_double(v));
        break;
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        row = TVerifyDigest::AddValue(row, i, TStorageClass::Text,
                                      {text ? text : "", size_t(sqlite3_value_bytes(v))}, 0, 0);
        break;
      }
      case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
        row = TVerifyDigest::AddValue(row, i, TStorageClass::Blob,
                                      {blob ? blob : "", size_t(sqlite3_value_bytes(v))}, 0, 0);
        break;
      }
      default:
        row = TVerifyDigest::AddValue(row, i, TStorageClass::Null, {}, 0, 0);
    }
  }
  state->Sum += Mix(row);
}

void Final(sqlite3_context* context) {
  auto* state = static_cast<TAggregate*>(sqlite3_aggregate_context(context, 0));
  sqlite3_result_int64(context, state ? int64_t(state->Sum) : 0);
}

}  // namespace

void TVerifyDigest::Normalize(TStorageClass& storageClass, int64_t& integer, double real) {
  // -2^63 <= real < 2^63 holds exactly as an integer when it has no
  // fraction: the conversion, which drops the fraction, gives it back.
  if (storageClass == TStorageClass::Float && real >= -9223372036854775808.0 &&
      real < 9223372036854775808.0) {
    const int64_t whole = int64_t(real);
    if (double(whole) == real) {
      storageClass = TStorageClass::Integer;
      integer = whole;
    }
  }
}

// Within a class the hash is a bijection of the number (and HashBytes's of
// the bytes); AddHash mixes it into the row in one bijective step (as in
// HashBytes): a row whose one value differs within its class always hashes
// apart before AddRow's mix.
uint64_t TVerifyDigest::ValueHash(TStorageClass storageClass, std::string_view bytes,
                                  int64_t integer, double real) {
  Normalize(storageClass, integer, real);
  uint64_t v = 0;
  switch (storageClass) {
    case TStorageClass::Integer:
      v = uint64_t(integer) ^ 0x1111111111111111ull;
      break;
    case TStorageClass::Float:
      std::memcpy(&v, &real, sizeof v);
      v ^= 0x2222222222222222ull;
      break;
    case TStorageClass::Text:
      v = HashBytes(bytes) ^ 0x3333333333333333ull;
      break;
    case TStorageClass::Blob:
      v = HashBytes(bytes) ^ 0x4444444444444444ull;
      break;
    case TStorageClass::Null:
      v = 0x5555555555555555ull;
      break;
  }
  return v;
}

void TVerifyDigest::AddRow(uint64_t rowHash) {
  FSum += Mix(rowHash);
  ++FRows;
}

void TVerifyDigest::Clear() {
  FSum = 0;
  FRows = 0;
}

bool TVerifyDigest::RegisterAggregate(sqlite3* db) {
  return sqlite3_create_function_v2(db, kFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    nullptr, Step, Final, nullptr) == SQLITE_OK;
}

TRecordDigest::TRecordDigest(std::vector<TColumn> columns, int alias, bool raw)
    : FColumns(std::move(columns)), FAlias(alias), FRaw(raw) {
  for (const TColumn& c : FColumns)
    FRawRowid = FRawRowid || c.Field == TSqliteTableScan::TReadPlan::kRowid;
  FResult.FromPages = true;
  FResult.Raw = raw;
  FResult.Layout = FColumns;
}

void TRecordDigest::Read(const TColumn& column, int64_t rowid,
                         const TSqliteTableScan::TValue* values, size_t count,
                         TStorageClass& storageClass, std::string_view& bytes, int64_t& integer,
                         double& real) {
  storageClass = TStorageClass::Null;
  bytes = {};
  integer = 0;
  real = 0;
  if (column.Field == TSqliteTableScan::TReadPlan::kRowid) {
    storageClass = TStorageClass::Integer;
    integer = rowid;
  } else if (column.Field >= 0 && size_t(column.Field) < count) {
    const TSqliteTableScan::TValue& v = values[column.Field];
    storageClass = v.Class;
    bytes = v.Bytes;
    integer = v.Integer;
    real = v.Real;
  }
  if (storageClass == TStorageClass::Integer && column.Real) {
    storageClass = TStorageClass::Float;
    real = double(integer);
  }
}

void TRecordDigest::Row(int64_t rowid, const TSqliteTableScan::TValue* values, size_t count,
                        std::string_view record) {
  if (rowid < FLo || rowid > FHi) {
    ++FOutside;
    return;
  }
  TStorageClass storageClass;
  std::string_view bytes;
  int64_t integer;
  double real;
  if (FAlias >= 0) {
    Read(FColumns[size_t(FAlias)], rowid, values, count, storageClass, bytes, integer, real);
    if (storageClass == TStorageClass::Integer) FResult.AddAlias(integer);
  }
  if (FRaw) {
    const uint64_t row = HashBytes(record) ^ 0x6666666666666666ull;
    FResult.Digest.AddRow(
        FRawRowid ? TVerifyDigest::AddValue(row, 0, TStorageClass::Integer, {}, rowid, 0) : row);
    return;
  }
  uint64_t row = TVerifyDigest::RowSeed();
  for (size_t c = 0; c < FColumns.size(); ++c) {
    Read(FColumns[c], rowid, values, count, storageClass, bytes, integer, real);
    row = TVerifyDigest::AddValue(row, int(c), storageClass, bytes, integer, real);
  }
  FResult.Digest.AddRow(row);
}
