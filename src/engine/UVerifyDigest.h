// The order-independent digest of a set of rows: what the verify after a
// copy compares between the values sent and the rows stored.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "UFieldTypes.h"
#include "URowCount.h"
#include "USqliteTableScan.h"

struct sqlite3;

// A row's hash mixes each value's storage class and value with its column
// position; the digest of a set of rows is the count and the wrapping sum
// of the row hashes, so the order in which rows are added does not matter.
// A value hashes alike whether it comes from a bound parameter, a query or
// an SQL function argument: by class, the exact integer, the bits of the
// double, or the bytes of a text or blob.
//
// The SQL aggregate "tabulo_digest(v0, v1, ...)" (RegisterAggregate) hashes
// its arguments as one row each call and returns the wrapping sum as an
// integer (0 for no rows), so the digest of rows SQLite reads is computed
// without sending them row by row.
class TVerifyDigest {
 public:
  static constexpr const char* kFunction = "tabulo_digest";

  // A whole real in the 64-bit range becomes the integer of the same value:
  // a REAL column stores the integer 42 as 42.0, and an INTEGER column the
  // real 42.0 as 42, the same number either way, so both compare and hash
  // alike.
  static void Normalize(TStorageClass& storageClass, int64_t& integer, double real);

  // Starts a row hash; AddValue mixes the value of column into it. In two
  // steps, for values seen apart from their row: ValueHash of the value,
  // then AddHash of that into the row (the same result).
  static constexpr uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  static uint64_t RowSeed() { return kOdd; }
  static uint64_t AddValue(uint64_t row, int column, TStorageClass storageClass,
                           std::string_view bytes, int64_t integer, double real) {
    return AddHash(row, column, ValueHash(storageClass, bytes, integer, real));
  }
  static uint64_t ValueHash(TStorageClass storageClass, std::string_view bytes, int64_t integer,
                            double real);
  static uint64_t AddHash(uint64_t row, int column, uint64_t valueHash) {
    return std::rotl((row ^ valueHash) * kOdd, 27) + uint64_t(column);
  }

  void AddRow(uint64_t rowHash);
  void Clear();
  TRowCount Rows() const { return FRows; }
  int64_t Sum() const { return int64_t(FSum); }

  // Makes the aggregate a function of db (any number of arguments); false
  // when SQLite refuses it. It holds no state beyond one call's rows, so it
  // may stay on the connection.
  static bool RegisterAggregate(sqlite3* db);

 private:
  uint64_t FSum = 0;
  TRowCount FRows = 0;
};

// How one digest value is read from a row's record: the record field, the
// rowid (TSqliteTableScan::TReadPlan::kRowid) or kNull: nothing was sent
// (the value is NULL); Real: a whole number is read as a real.
struct TRecordColumn {
  static constexpr int kNull = -2;
  int Field = kNull;
  bool Real = false;
  bool operator==(const TRecordColumn&) const = default;
};

// The digest of the values one statement of the copy inside SQLite sent,
// made by the statement itself (TDirectTableCopy::SetSentDigest), with the
// least and greatest value it sent for the table's rowid alias.
// FromPages: made from the source's pages (a table that SQLite copied
// whole, record by record): the stored rows' digest may then come from the
// target's pages too (TRecordDigest), read by Layout. Raw: the digest of
// the records' bytes (and rowids where Layout reads them), which only a
// digest of records read by the same Layout matches; SQL's digest does not.
struct TSentDigest {
  TVerifyDigest Digest;
  bool HasAlias = false;
  int64_t Lo = 0;
  int64_t Hi = 0;
  bool FromPages = false;
  bool Raw = false;
  std::vector<TRecordColumn> Layout;

  void Clear() {
    Digest.Clear();
    HasAlias = false;
    Lo = Hi = 0;
    FromPages = false;
    Raw = false;
    Layout.clear();
  }
  void AddAlias(int64_t rowid) {
    Lo = HasAlias ? (rowid < Lo ? rowid : Lo) : rowid;
    Hi = HasAlias ? (rowid > Hi ? rowid : Hi) : rowid;
    HasAlias = true;
  }
};

// The digest of rows read straight from a table's pages (TSqliteTableScan).
// By values: hashed as TVerifyDigest hashes a query's values, each digest
// value read from the record by its TRecordColumn, so that equal rows give
// the same digest whichever way they were read. Raw: each row's record
// bytes are hashed whole (with the rowid when a column reads it), far
// cheaper; equal bytes read by one layout are equal values, while equal
// values in other bytes only differ (and the check goes another way).
class TRecordDigest : public TSqliteTableScan::TRowSink {
 public:
  using TColumn = TRecordColumn;

  // alias: the digest value whose integers bound the rowid alias's range
  // (TSentDigest::AddAlias), -1 for none.
  TRecordDigest(std::vector<TColumn> columns, int alias, bool raw = false);

  // Only rows in [lo, hi] are digested; the others are counted apart.
  void SetRange(int64_t lo, int64_t hi) {
    FLo = lo;
    FHi = hi;
  }
  void Row(int64_t rowid, const TSqliteTableScan::TValue* values, size_t count,
           std::string_view record) override;
  TSentDigest& Result() { return FResult; }
  TRowCount Outside() const { return FOutside; }

 private:
  // The digest value c of the row.
  static void Read(const TColumn& column, int64_t rowid, const TSqliteTableScan::TValue* values,
                   size_t count, TStorageClass& storageClass, std::string_view& bytes,
                   int64_t& integer, double& real);

  std::vector<TColumn> FColumns;
  int FAlias;
  bool FRaw;
  bool FRawRowid = false;
  int64_t FLo = std::numeric_limits<int64_t>::min();
  int64_t FHi = std::numeric_limits<int64_t>::max();
  TRowCount FOutside = 0;
  TSentDigest FResult;
};
