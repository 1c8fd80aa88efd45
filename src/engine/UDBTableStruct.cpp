#include "UDBTableStruct.h"

#include <memory>

#include "UDBDictionary.h"
#include "UDBFunctions.h"
#include "UException.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

void TDBTableStruct::SetConnection(TUniConnection* connection) {
  FConnection = connection;
  if (connection) SetDBType(NormalizeKind(connection->ProviderName()));
}

TUniConnection& TDBTableStruct::CheckedConnection() const {
  if (!FConnection) throw Exception("TDBTableStruct: no connection");
  return *FConnection;
}

void TDBTableStruct::FillStruct() {
  TLogger& log = TLog::GlobalLogger();
  log.Info("TDBTableStruct.FillStruct, DBType: " + FDBType);
  auto dictionary =
      TRttiUtil::CreateObjectAs<TDBDictionary>(KindClassName(FDBType, "DBDictionary"));
  dictionary->SetConnection(&CheckedConnection());
  FFieldDBTypes = *dictionary->GetDBFieldTypes(FSchemaName, FTableName);
  if (log.IsEnabled(llInfo))
    log.Info("TDBTableStruct.FillStruct, GetFieldDBTypes: " + FSchemaName + "." + FTableName);
  const std::string select =
      "select * from " + dictionary->GetQualifiedName(FSchemaName, FTableName) + " where 1=0";
  FetchFieldNamesAndTypes(select);
  if (log.IsEnabled(llInfo))
    log.Info("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: " + select);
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
