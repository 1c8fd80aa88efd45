/*
 * Builds the objects of a database kind and owns one role's set of them. Connections and executors
 * are made directly; dictionaries, helpers, logon forms, logon options and table creators are
 * created through the class registry, by a class name that KindClassName builds from the kind. An
 * instance creates its logon first, then binds a new dictionary and executor to the connection
 * that logon holds. It frees them in the reverse order, because the dictionary and executor keep
 * only a pointer to that connection.
 */
#include "UDBObjectFactory.h"

#include "UDBDictionary.h"
#include "UDBFunctions.h"
#include "UDBHelper.h"
#include "UDBLogon.h"
#include "UDBLogonForm.h"
#include "UDBLogonOption.h"
#include "URttiUtil.h"
#include "UTableCreator.h"
#include "UUniConnection.h"
#include "UUniSqlExecutor.h"

std::unique_ptr<TUniConnection> TDBObjectFactory::CreateConnection(const std::string& kind) {
  auto connection = std::make_unique<TUniConnection>();
  connection->SetLoginPrompt(false);
  // The kind is normalized before it is mapped, so each spelling that NormalizeKind accepts gives
  // the same provider name.
  connection->SetProviderName(KindToProviderName(NormalizeKind(kind)));
  return connection;
}

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateDBLogon(const std::string& kind) {
  return std::make_unique<TDBLogon>(kind);
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDBDictionary(TUniConnection& connection) {
  // The kind comes from the connection's provider name, so the dictionary always matches the
  // connection it is bound to.
  auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
      KindClassName(connection.ProviderName(), "DBDictionary"));
  dictionary->SetConnection(&connection);
  return dictionary;
}

std::unique_ptr<TSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection& connection) {
  auto executor = std::make_unique<TUniSqlExecutor>();
  executor->SetConnection(&connection);
  return executor;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const std::string& kind) {
  return TRttiUtil::CreateObjectAs<TDBHelper>(KindClassName(kind, "DBHelper"));
}

std::unique_ptr<TDBLogonForm> TDBObjectFactory::CreateLogonForm(const std::string& kind) {
  // With no owner, the returned pointer is the form's only owner.
  return TRttiUtil::CreateComponentAs<TDBLogonForm>(KindClassName(kind, "LogonForm"), nullptr);
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::CreateLogonOption(const std::string& kind) {
  return TRttiUtil::CreateObjectAs<TDBLogonOption>(KindClassName(kind, "DBLogonOption"));
}

std::unique_ptr<TTableCreator> TDBObjectFactory::CreateTableCreator(const std::string& kind) {
  return TRttiUtil::CreateObjectAs<TTableCreator>(KindClassName(kind, "TableCreator"));
}

TDBObjectFactory::TDBObjectFactory(std::string kind) : FDBType(std::move(kind)) {
  // The logon must exist before the next two lines, because GetConnection dereferences FDBLogon.
  FDBLogon = CreateDBLogon(FDBType);
  FDBDictionary = CreateDBDictionary(GetConnection());
  FSqlExecutor = CreateSqlExecutor(GetConnection());
}

TDBObjectFactory::~TDBObjectFactory() {
  // The executor and dictionary hold raw pointers to the connection that the logon owns, so both
  // go before it.
  FSqlExecutor.reset();
  FDBDictionary.reset();
  FDBLogon.reset();
}

// Valid only while FDBLogon is set, which is from the constructor until the destructor.
TUniConnection& TDBObjectFactory::GetConnection() const { return FDBLogon->GetConnection(); }
