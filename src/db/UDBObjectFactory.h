// The database object factory of one role (source or target): owns the
// role's logon (and through it the connection), data dictionary and SQL
// executor. Its class-level operations create the objects of a database
// kind by class name through the class registry ("USqliteDBHelper.
// TSqliteDBHelper", see KindClassName); the caller owns what they return.
// A kind whose classes are not registered fails with the registry's
// "Can not find class type: " message; an object of the wrong class with
// its cast error.
#pragma once

#include <memory>
#include <string>

class TUniConnection;
class TDBLogon;
class TDBDictionary;
class TSqlExecutor;
class TDBHelper;
class TDBLogonForm;
class TDBLogonOption;
class TTableCreator;

class TDBObjectFactory {
 public:
  // A closed connection with the login prompt off and the kind's provider
  // name ("Sqlite" gives "SQLite").
  static std::unique_ptr<TUniConnection> CreateConnection(const std::string& kind);
  static std::unique_ptr<TDBLogon> CreateDBLogon(const std::string& kind);
  // The dictionary of the connection's kind (from its provider name), bound
  // to the connection.
  static std::unique_ptr<TDBDictionary> CreateDBDictionary(TUniConnection& connection);
  static std::unique_ptr<TSqlExecutor> CreateSqlExecutor(TUniConnection& connection);
  // kind may be a kind name ("Sqlite") or a provider name ("SQLite").
  static std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& kind);
  // A logon form without owner; only window mode registers forms.
  static std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& kind);
  static std::unique_ptr<TDBLogonOption> CreateLogonOption(const std::string& kind);
  static std::unique_ptr<TTableCreator> CreateTableCreator(const std::string& kind);

  // Creates the logon, then the dictionary and the executor on its
  // connection. The connection starts closed.
  explicit TDBObjectFactory(std::string kind);
  // Frees the executor, the dictionary, then the logon (connection last).
  virtual ~TDBObjectFactory();
  TDBObjectFactory(const TDBObjectFactory&) = delete;
  TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

  virtual const std::string& GetDBType() const { return FDBType; }
  virtual TDBDictionary& GetDBDictionary() const { return *FDBDictionary; }
  virtual TDBLogon& GetDBLogon() const { return *FDBLogon; }
  virtual TSqlExecutor& GetSqlExecutor() const { return *FSqlExecutor; }
  TUniConnection& GetConnection() const;

 private:
  std::string FDBType;
  std::unique_ptr<TDBLogon> FDBLogon;
  std::unique_ptr<TDBDictionary> FDBDictionary;
  std::unique_ptr<TSqlExecutor> FSqlExecutor;
};
