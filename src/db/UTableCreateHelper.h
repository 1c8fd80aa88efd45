// The column list of a table to create from a query: column name = type
// text, derived from the query's field kinds for the target kind.
#pragma once

#include <memory>
#include <string>

#include "UFieldKindTypeMap.h"
#include "UStringList.h"

class TTableCreateHelper {
 public:
  TTableCreateHelper();
  ~TTableCreateHelper();

  void SetSchemaName(const std::string& schema) { SchemaName_ = schema; }
  const std::string& GetSchemaName() const { return SchemaName_; }
  void SetTableName(const std::string& table) { TableName_ = table; }
  const std::string& GetTableName() const { return TableName_; }

  // Fills the result list from name=field-kind-name entries: every column
  // gets LookupType of its kind for the target kind.
  void MapFieldKinds(const TStringList& fieldKinds, const std::string& targetKind);

  // Column name = type text, as MapFieldKinds built it.
  TStringList& GetFieldList() { return FieldList_; }
  const TStringList& GetFieldList() const { return FieldList_; }
  // Bare column names, for a table whose types are not known.
  TStringList& GetFieldNames() { return FieldNames_; }
  const TStringList& GetFieldNames() const { return FieldNames_; }

 private:
  std::string SchemaName_;
  std::string TableName_;
  TStringList FieldList_;
  TStringList FieldNames_;
  std::unique_ptr<TFieldKindTypeMap> TypeMap_;
};
