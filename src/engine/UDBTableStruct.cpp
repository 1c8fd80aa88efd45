#include "UDBTableStruct.h"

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
  TLogger& log = TLog::GlobalLogger();
  log.Info("TDBTableStruct.FillStruct, DBType: " + FDBType);
  std::unique_ptr<TDBDictionary> own;
  if (!FFactory) own = TDBObjectFactory::CreateDBDictionary(CheckedConnection());
  TDBDictionary* dictionary = FFactory ? &FFactory->GetDBDictionary() : own.get();
  if (!selectAll) {
    // One read of the dictionary gives the types and every column the
    // table lists, generated ones marked. A name it does not know is asked
    // of the table itself below, which tells what is wrong.
    std::vector<TDBDictionary::TListedColumn> listed;
    FFieldDBTypes = *dictionary->GetDBFieldTypes(FSchemaName, FTableName, listed);
    FHiddenColumnsKnown = false;
    if (!listed.empty()) {
      // The columns "select * from" the table lists: all but a virtual
      // table's hidden ones.
      TSelectColumns all;
      FHasHiddenColumns = false;
      for (const TDBDictionary::TListedColumn& column : listed) {
        FHasHiddenColumns = FHasHiddenColumns || column.Hidden != 0;
        if (column.Hidden == 1) continue;
        all.Names.push_back(column.Name);
        all.DeclaredTypes.push_back(column.DeclaredType);
      }
      TakeFieldNamesAndTypes(all);
      for (const TDBDictionary::TListedColumn& column : listed)
        if (column.Hidden == 2 || column.Hidden == 3) LeaveOutGenerated(column.Name);
      FHiddenColumnsKnown = true;
      if (log.IsEnabled(llInfo))
        log.Info("TDBTableStruct.FillStruct, columns of " + FSchemaName + "." + FTableName);
      return;
    }
  }
  FHiddenColumnsKnown = false;
  FFieldDBTypes = *dictionary->GetDBFieldTypes(FSchemaName, FTableName);
  if (log.IsEnabled(llInfo))
    log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + FSchemaName + "." + FTableName);
  const std::string select =
      "select * from " + dictionary->GetQualifiedName(FSchemaName, FTableName) + " where 1=0";
  if (selectAll)
    TakeFieldNamesAndTypes(*selectAll);
  else
    FetchFieldNamesAndTypes(select);
  if (log.IsEnabled(llInfo))
    log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + select);
  // Generated columns are computed by the table: no value is written to them.
  // The dictionary's columns leave them out while the select lists them:
  // when both count the same columns of the same unqualified table, it has
  // none.
  if (FSchemaName.empty() && Trim(FTableName) == FTableName &&
      FFieldDBTypes.Count() == FAllFieldNames.Count())
    return;
  TUniQuery generated(&CheckedConnection());
  generated.SetKeepStatement(true);
  generated.SetSQL(FSchemaName.empty()
                       ? "select name from pragma_table_xinfo(:t) where hidden in (2, 3)"
                       : "select name from pragma_table_xinfo(:t, :s) where hidden in (2, 3)");
  generated.ParamByName("t").SetText(FTableName);
  if (!FSchemaName.empty()) generated.ParamByName("s").SetText(FSchemaName);
  for (generated.Open(); !generated.Eof(); generated.Next()) LeaveOutGenerated(generated.AsString(0));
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
