// Structure of the database as rows: the data-access layer's metadata
// component.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UStringList.h"

class TUniConnection;

// Set the connection, the kind and the restrictions by name, Open, walk the
// rows with Eof / Next reading columns by name as text, Close.
//
// Kinds, their restrictions and columns (all values are text; a column not
// listed reads as empty; names in restrictions are bound as values, never
// put into SQL text):
//   "Tables"        restrictions TABLE_TYPE ("TABLE" or "VIEW", both when
//                   empty), TABLE_NAME; TABLE_CATALOG and TABLE_SCHEMA are
//                   ignored. Columns TABLE_CATALOG, TABLE_SCHEMA (empty),
//                   TABLE_NAME, TABLE_TYPE. Rows of sqlite_master ordered by
//                   name.
//   "Columns"       restriction TABLE_NAME (required). Columns TABLE_NAME,
//                   COLUMN_NAME, COLUMN_POSITION (1-based), DATA_TYPE (the
//                   declared type up to its first "("), DATA_LENGTH (the one
//                   number in the parentheses), DATA_PRECISION, DATA_SCALE
//                   (the two numbers "p,s"), NULLABLE ("1" / "0"),
//                   DEFAULT_VALUE (the default's text as stored, empty when
//                   none), DECLARED_TYPE (the declared type as written),
//                   HIDDEN ("0"), PRIMARY_KEY (the column's place in the
//                   primary key from 1, "0" outside it). In column order. With the restriction
//                   HIDDEN "1", every column, the hidden ones too, HIDDEN
//                   telling which: "1" a virtual table's hidden column, "2"
//                   and "3" a generated column (computed when read, or
//                   stored); the table is then looked up in TABLE_SCHEMA
//                   when it is given.
//   "Indexes"       restriction TABLE_NAME (required). Columns TABLE_NAME,
//                   INDEX_NAME, UNIQUE ("1" / "0"), as PRAGMA index_list
//                   lists them.
//   "IndexColumns"  restriction TABLE_NAME (required), optional INDEX_NAME.
//                   Columns TABLE_NAME, INDEX_NAME, COLUMN_NAME,
//                   COLUMN_POSITION (1-based), each index's columns in index
//                   order.
// A missing table gives no rows. An unknown kind raises.
class TUniMetaData {
 public:
  explicit TUniMetaData(TUniConnection* connection = nullptr) : Connection_(connection) {}

  TUniConnection* Connection() const { return Connection_; }
  void SetConnection(TUniConnection* connection) { Connection_ = connection; }
  const std::string& MetaDataKind() const { return Kind_; }
  void SetMetaDataKind(std::string_view kind) { Kind_.assign(kind); }
  // "NAME=value" entries; names without regard to case.
  TStringList& Restrictions() { return Restrictions_; }

  // Reads all rows of the kind (metadata is small; it is read at once).
  void Open();
  void Close();
  bool Active() const { return Active_; }
  bool Eof() const { return Row_ >= Rows_.size(); }
  void Next();
  int RecordCount() const { return int(Rows_.size()); }

  const std::vector<std::string>& FieldNames() const { return Columns_; }
  // The value of column name in the current row; raises for an unknown
  // column or when there is no current row.
  const std::string& FieldByName(std::string_view name) const;

 private:
  void ReadTables();
  // hiddenInSchema: every column, the table in that schema ("" for any).
  void ReadColumns(const std::string& table, const std::optional<std::string>& hiddenInSchema);
  void ReadIndexes(const std::string& table);
  void ReadIndexColumns(const std::string& table);
  std::vector<std::string>& AddRow();

  TUniConnection* Connection_ = nullptr;
  std::string Kind_;
  TStringList Restrictions_;
  bool Active_ = false;
  std::vector<std::string> Columns_;
  std::vector<std::vector<std::string>> Rows_;
  size_t Row_ = 0;
};
