#include "UDBTableStruct.h"

#include <algorithm>
#include <memory>

#include "UDBDictionary.h"
#include "UDBFunctions.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

void TDBTableStruct::SetFactory(TDBObjectFactory* factory) {
  FFactory = factory;
  FConnection = nullptr;
  if (factory) SetDBType(factory->GetDBType());
}

TUniConnection* TDBTableStruct::Connection() const {
  return FFactory ? &FFactory->GetConnection() : FConnection;
}

void TDBTableStruct::SetConnection(TUniConnection* connection) {
  FFactory = nullptr;
  FConnection = connection;
  if (connection) SetDBType(NormalizeKind(connection->ProviderName()));
}

TUniConnection& TDBTableStruct::CheckedConnection() const {
  TUniConnection* connection = Connection();
  if (!connection) throw Exception("TDBTableStruct: no connection");
  return *connection;
}

void TDBTableStruct::FillStruct(const TSelectColumns* selectAll) {
  FGeneratedFieldNames.Clear();
  FColumnsListed = false;
  TLogger& log = TLog::GlobalLogger();
  log.Info("TDBTableStruct.FillStruct, DBType: " + FDBType);
  std::unique_ptr<TDBDictionary> own;
  if (!FFactory) own = TDBObjectFactory::CreateDBDictionary(CheckedConnection());
  TDBDictionary* dictionary = FFactory ? &FFactory->GetDBDictionary() : own.get();
  // One read of the dictionary gives the types and every column of the
  // table with its hidden kind: the names and kinds of the columns "select
  // * from" the table lists (all but a virtual table's hidden ones) unless
  // selectAll gives them, and the generated ones. A name it does not know
  // is asked of the table itself below, which tells what is wrong.
  FFieldDBTypes = *dictionary->GetDBFieldTypes(FSchemaName, FTableName, FListedColumns);
  if (!FListedColumns.empty()) {
    TSelectColumns all;
    for (const TDBDictionary::TListedColumn& column : FListedColumns) {
      if (column.Hidden == 1 || selectAll) continue;
      all.Names.push_back(column.Name);
      all.DeclaredTypes.push_back(column.DeclaredType);
    }
    TakeFieldNamesAndTypes(selectAll ? *selectAll : all);
    for (const TDBDictionary::TListedColumn& column : FListedColumns)
      if (column.Hidden == 2 || column.Hidden == 3) LeaveOutGenerated(column.Name);
    FColumnsListed = true;
    if (log.IsEnabled(llInfo))
      log.Info("TDBTableStruct.FillStruct, columns of " + FSchemaName + "." + FTableName);
    return;
  }
  const std::string select =
      "select * from " + dictionary->GetQualifiedName(FSchemaName, FTableName) + " where 1=0";
  if (selectAll)
    TakeFieldNamesAndTypes(*selectAll);
  else
    FetchFieldNamesAndTypes(select);
  if (log.IsEnabled(llInfo))
    log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + select);
}

bool TDBTableStruct::HiddenColumnsKnown(bool& hidden) const {
  hidden = std::any_of(FListedColumns.begin(), FListedColumns.end(),
                       [](const TDBDictionary::TListedColumn& c) { return c.Hidden != 0; });
  return FColumnsListed;
}

void TDBTableStruct::LeaveOutGenerated(const std::string& name) {
  FGeneratedFieldNames.Add(name);
  if (const int i = FAllFieldNames.IndexOf(name); i >= 0) FAllFieldNames.Delete(i);
  if (const int i = FFieldNames.IndexOf(name); i >= 0) FFieldNames.Delete(i);
}

void TDBTableStruct::TakeFieldNamesAndTypes(const TSelectColumns& columns) {
  FAllFieldNames.Clear();
  FFieldNames.Clear();
  FFieldKinds.clear();
  const bool wide = CheckedConnection().UseUnicode();
  for (size_t i = 0; i < columns.Names.size(); ++i) {
    const std::string& name = columns.Names[i];
    // As a query without rows tells it: a column without a declared kind
    // has the kind of a NULL value.
    TFieldType kind = i < columns.DeclaredTypes.size()
                          ? FieldTypeFromDeclaredType(columns.DeclaredTypes[i], wide)
                          : ftUnknown;
    if (kind == ftUnknown) kind = FieldTypeFromStorageClass(TStorageClass::Null, wide);
    FAllFieldNames.Add(name);
    FFieldNames.Add(name);
    AddFieldKind(name, kind);
  }
}

void TDBTableStruct::FetchFieldNamesAndTypes(const std::string& select) {
  FAllFieldNames.Clear();
  FFieldNames.Clear();
  FFieldKinds.clear();
  TUniQuery query(&CheckedConnection());
  query.SetFetchRows(1);
  query.SetSQL(select);
  query.Open();
  for (int i = 0; i < query.FieldCount(); ++i) {
    const std::string& name = query.FieldName(i);
    FAllFieldNames.Add(name);
    FFieldNames.Add(name);
    AddFieldKind(name, query.FieldKind(i));
  }
}
