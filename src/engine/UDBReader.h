// The reader of a database source: one SELECT, either the text of a query
// source or the statement a table source builds.
#pragma once

#include <string>

#include "UDBReaderBinding.h"
#include "UDataReader.h"
#include "UStringList.h"

// The convert object factory creates database readers by name and binds
// them through TDBReaderBinding (connection, rows per fetch).
//
// The source options set SourceType, Sql, SchemaName and TableName while
// the reader is closed. The field names survive between opens until Close
// clears them; when they are set before Open they are kept as they are.
class TDBReader : public TDataReader, public TDBReaderBinding {
 public:
  const std::string& SourceType() const { return FSourceType; }
  // "Table" or "Query".
  void SetSourceType(std::string sourceType) { FSourceType = std::move(sourceType); }
  const std::string& Sql() const { return FSql; }
  void SetSql(std::string sql) { FSql = std::move(sql); }
  const std::string& SchemaName() const { return FSchemaName; }
  void SetSchemaName(std::string name) { FSchemaName = std::move(name); }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(std::string name) { FTableName = std::move(name); }
  TStringList& FieldNames() { return FFieldNames; }
  const TStringList& FieldNames() const { return FFieldNames; }

  // Rows of the source counted at open; -1 when unknown, 0 after Close.
  TRowCount GetRecordCount() const override { return FRecordCount; }
  // The number of field names.
  int GetFieldCount() const override { return FFieldNames.Count(); }
  // "From Query: " + Sql for a source that is not a table; "From Table: "
  // + [SchemaName + "."] + TableName for a table.
  std::string GetDesc() const override;
  // <documents>/Tabulo/<table name in lower case>_bad.csv; the folder is
  // created when missing (a failure shows when the file is opened). A
  // query source has no table name and gives "_bad.csv". A "/" in the
  // table name becomes "_", so the file always lies in that folder.
  std::string GetBadFileName() const override;

  // Rows fetched per round trip.
  void SetFetchRows(int count) override = 0;
  virtual int GetFetchRows() const = 0;

 protected:
  std::string FSourceType;
  std::string FSql;
  std::string FSchemaName;
  std::string FTableName;
  TRowCount FRecordCount = 0;
  TStringList FFieldNames;
};
