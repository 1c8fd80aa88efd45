// Reading a table's rows straight from the pages of its database file,
// looking at each row's record header only: the storage class of every
// column's value, and for chosen text columns the first and last byte.
// One pass tells, far faster than a statement that reads the values,
// whether every value of a table is of a class the caller takes as it is,
// how many rows the table holds and where batches of rows begin.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "UFieldTypes.h"

class TUniConnection;

// The file is read through the connection's own file layer (enciphered
// files are read deciphered), page by page, bypassing the connection's page
// cache. So the caller must hold the file against writers for as long as
// it relies on the result (an open read transaction on it). A file in WAL
// mode is not read (its newest pages may stand in the log): the scan ends
// with nothing known.
//
// A value counts as its column's classes and check say; a column past the end of
// a row's record (added to the table after the row was written) holds its
// default value, which this scan does not know: the column counts as not
// taken. Anything the scan cannot follow (a page of an unexpected kind, a
// record header that runs into overflow pages, a file smaller than its
// pages say) ends it with nothing known.
class TSqliteTableScan {
 public:
  struct TColumn {
    // The classes taken as they are.
    TStorageClassSet Taken = kAllStorageClasses;
    // An INTEGER PRIMARY KEY: the record holds NULL, the value is the
    // rowid, an integer.
    bool RowidAlias = false;
    // A REAL column: its whole numbers are stored as integers and read
    // as reals (see IsRealAffinity).
    bool RealAffinity = false;
    // Asked for each value of a class not in Taken (with the bytes of a
    // text or blob, or the number): true takes it. Without it such a
    // value is not taken; so is a text or blob that reaches into an
    // overflow page. Once a value is not taken, the column is not asked
    // again.
    std::function<bool(TStorageClass storageClass, std::string_view bytes, int64_t integer,
                       double real)>
        Check;
  };

  // A declared type that gives its column REAL affinity.
  static bool IsRealAffinity(std::string_view declaredType);

  // One value of a record as stored: the rowid alias's NULL, a REAL
  // column's whole number as an integer (TReadPlan tells how a query reads
  // them). Bytes point into the page read: valid during the call only.
  struct TValue {
    TStorageClass Class = TStorageClass::Null;
    std::string_view Bytes;
    int64_t Integer = 0;
    double Real = 0;
  };

  // Told each row the scan reads (in the rowid range, in rowid order),
  // with one value per column, decoded in the program: no SQL per row; and
  // the row's whole record (header and values) as stored.
  class TRowSink {
   public:
    virtual ~TRowSink() = default;
    virtual void Row(int64_t rowid, const TValue* values, size_t count,
                     std::string_view record) = 0;
  };

  struct TResult {
    // Per column: every value of the column is taken.
    std::vector<bool> ColumnTaken;
    int64_t Rows = 0;
    // The rowid of rows 0, MarkEvery, 2 * MarkEvery, ... in rowid order.
    std::vector<int64_t> Marks;
    int64_t LastRowid = 0;
    // Every row read went to the sink. False when a row could not be
    // decoded here (a record reaching into overflow pages, a record shorter
    // than the columns, a file whose texts are not UTF-8): the sink was
    // not told that row nor any after it.
    bool SinkComplete = true;
    bool AllTaken() const;
  };

  // What a query "select columns from table" reads, as SQLite compiles it:
  // the schema and first page of the table, and per column the record field
  // it takes (kRowid: the rowid, for an INTEGER PRIMARY KEY) and whether it
  // reads a whole number as a real (REAL affinity).
  struct TReadPlan {
    static constexpr int kRowid = -1;
    std::string Schema;
    int64_t RootPage = 0;
    int Fields = 0;  // record fields read: the columns of Scan
    std::vector<int> Field;
    std::vector<bool> Real;
  };
  // False when the program is not the plain scan of one rowid table
  // (a view, a virtual table, a table without rowid, a generated column).
  // qualifiedTable and quotedColumns are quoted SQL names.
  static bool PlanRead(TUniConnection& connection, const std::string& qualifiedTable,
                       const std::vector<std::string>& quotedColumns, TReadPlan& plan);

  // Scans the rowid table whose b-tree starts at rootPage in the database
  // of schema ("main", an attached name) of connection. columns are the table's columns
  // in record order. False when the table could not be read this way;
  // the result is then empty.
  // Only rows whose rowid lies in [lo, hi] are counted, marked and told to
  // sink (when given); pages wholly outside the range are not read. A scan
  // that meets more than mostRows such rows stops there and fails: a
  // caller that cannot use more rows reads no further.
  static bool Scan(TUniConnection& connection, const std::string& schema, int64_t rootPage,
                   const std::vector<TColumn>& columns, int64_t markEvery, TResult& result,
                   TRowSink* sink = nullptr, int64_t lo = std::numeric_limits<int64_t>::min(),
                   int64_t hi = std::numeric_limits<int64_t>::max(),
                   int64_t mostRows = std::numeric_limits<int64_t>::max());

  // Scan of the rows the connection itself sees now, in a database of its
  // own (not temp): the pages of its open write transaction are written to
  // the file first (sqlite3_db_cacheflush: what its commit writes anyway),
  // and without a transaction a read transaction holds the file against
  // writers for the scan. False (nothing read) where that cannot be made
  // sure: a statement of the connection is running (its pages may stay
  // unwritten), the cache may not spill, a file in WAL mode, the flush
  // failed. All columns are taken; sink gets every row in [lo, hi].
  static bool ScanVisible(TUniConnection& connection, const TReadPlan& plan, TRowSink& sink,
                          int64_t lo, int64_t hi, TResult& result);
};
