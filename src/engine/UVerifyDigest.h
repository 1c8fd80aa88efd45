// The order-independent digest of a set of rows: what the verify after a
// copy compares between the values sent and the rows stored.
#pragma once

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

  // Starts a row hash; AddValue mixes the value of column into it.
  static uint64_t RowSeed() { return 0x9E3779B97F4A7C15ull; }
  static uint64_t AddValue(uint64_t row, int column, TStorageClass storageClass,
                           std::string_view bytes, int64_t integer, double real);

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

// The digest of the values one statement of the copy inside SQLite sent,
// made by the statement itself (TDirectTableCopy::SetSentDigest), with the
// least and greatest value it sent for the table's rowid alias.
// FromPages: made from the source's pages (a table that SQLite copied
// whole, record by record): the stored rows' digest may then come from the
// target's pages too (TRecordDigest).
struct TSentDigest {
  TVerifyDigest Digest;
  bool HasAlias = false;
  int64_t Lo = 0;
  int64_t Hi = 0;
  bool FromPages = false;

  void Clear() {
    Digest.Clear();
    HasAlias = false;
    Lo = Hi = 0;
    FromPages = false;
  }
  void AddAlias(int64_t rowid) {
    Lo = HasAlias ? (rowid < Lo ? rowid : Lo) : rowid;
    Hi = HasAlias ? (rowid > Hi ? rowid : Hi) : rowid;
    HasAlias = true;
  }
};

// The digest of rows read straight from a table's pages (TSqliteTableScan),
// hashed as TVerifyDigest hashes a query's values: each digest value takes
// a record field as the query reads it (the rowid for the rowid alias, a
// REAL column's whole number as a real), so that equal rows give the same
// digest whichever way they were read.
class TRecordDigest : public TSqliteTableScan::TRowSink {
 public:
  struct TColumn {
    // The record field, TSqliteTableScan::TReadPlan::kRowid, or kNull:
    // nothing was sent (the value is NULL).
    static constexpr int kNull = -2;
    int Field = kNull;
    bool Real = false;
  };

  // alias: the digest value whose integers bound the rowid alias's range
  // (TSentDigest::AddAlias), -1 for none.
  TRecordDigest(std::vector<TColumn> columns, int alias)
      : FColumns(std::move(columns)), FAlias(alias) {}

  // Only rows in [lo, hi] are digested; the others are counted apart.
  void SetRange(int64_t lo, int64_t hi) {
    FLo = lo;
    FHi = hi;
  }
  void Row(int64_t rowid, const TSqliteTableScan::TValue* values, size_t count) override;
  TSentDigest& Result() { return FResult; }
  TRowCount Outside() const { return FOutside; }

 private:
  std::vector<TColumn> FColumns;
  int FAlias;
  int64_t FLo = std::numeric_limits<int64_t>::min();
  int64_t FHi = std::numeric_limits<int64_t>::max();
  TRowCount FOutside = 0;
  TSentDigest FResult;
};
