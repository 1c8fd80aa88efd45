// Reading a table's rows straight from the pages of its database file,
// looking at each row's record header only: the storage class of every
// column's value, and for chosen text columns the first and last byte.
// One pass tells, far faster than a statement that reads the values,
// whether every value of a table is of a class the caller takes as it is,
// how many rows the table holds and where batches of rows begin.
#pragma once

#include <cstdint>
#include <functional>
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

  struct TResult {
    // Per column: every value of the column is taken.
    std::vector<bool> ColumnTaken;
    int64_t Rows = 0;
    // The rowid of rows 0, MarkEvery, 2 * MarkEvery, ... in rowid order.
    std::vector<int64_t> Marks;
    int64_t LastRowid = 0;
    bool AllTaken() const;
  };

  // Scans the rowid table whose b-tree starts at rootPage in the database
  // of schema ("main", an attached name) of connection. columns are the table's columns
  // in record order. False when the table could not be read this way;
  // the result is then empty.
  static bool Scan(TUniConnection& connection, const std::string& schema, int64_t rootPage,
                   const std::vector<TColumn>& columns, int64_t markEvery, TResult& result);
};
