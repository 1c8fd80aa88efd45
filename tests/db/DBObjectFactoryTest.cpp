// The database object factory, the convert object factory and the facade,
// on real SQLite files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UDBConvertObjectFactory.h"
#include "UDBDictionary.h"
#include "UDBFacade.h"
#include "UDBHelper.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDBReaderBinding.h"
#include "UDBWriterBinding.h"
#include "UDbRegistration.h"
#include "UException.h"
#include "URttiUtil.h"
#include "USqlExecutor.h"
#include "USqliteDBHelper.h"
#include "USqliteDBLogonOption.h"
#include "UTableCreator.h"
#include "UUniConnection.h"

// Stand-ins for the engine's reader and writer, registered under their
// names (the registry names classes by their unqualified name).
class TUniDBReader : public TObject, public TDBReaderBinding {
 public:
  // Records what the factory hands over, so tests can compare the pointer and count.
  void SetConnection(TUniConnection* connection) override { Connection = connection; }
  void SetFetchRows(int rows) override { FetchRows = rows; }
  TUniConnection* Connection = nullptr;
  int FetchRows = 0;
};

class TUniDBWriter : public TObject, public TDBWriterBinding {
 public:
  void SetConnection(TUniConnection* connection) override { Connection = connection; }
  TUniConnection* Connection = nullptr;
};

namespace {

using tabulo::test::TempDir;

// Each test gets its own folder for database files.
class DBObjectFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDbClasses(); }
  // Resets to a default configuration, since some tests here set their own.
  void TearDown() override { TAppConfig::SetCurrent(TAppConfig()); }

  // Logs the factory's logon on to a new file of the folder.
  void LogOn(TDBObjectFactory& f, const std::string& name) {
    // The option is set on the factory's connection before logon, so the named file is created
    // when missing.
    f.GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
    TStringList params{"sqlite_database=" + Dir.File(name)};
    ASSERT_TRUE(f.GetDBLogon().LogonFromParams(params));
  }

  TempDir Dir;
};

TEST_F(DBObjectFactoryTest, FactoryOwnsLogonDictionaryAndExecutorOnOneConnection) {
  TDBObjectFactory f("Sqlite");
  EXPECT_EQ(f.GetDBType(), "Sqlite");
  // The logon, dictionary and executor all work on the factory's one connection.
  EXPECT_EQ(&f.GetConnection(), &f.GetDBLogon().GetConnection());
  EXPECT_EQ(f.GetDBDictionary().GetConnection(), &f.GetConnection());
  EXPECT_FALSE(f.GetConnection().Connected());
  EXPECT_EQ(f.GetConnection().ProviderName(), "SQLite");

  LogOn(f, "one.db");
  // Two statements in one text run together; the tables come back sorted by name, not in creation
  // order.
  EXPECT_TRUE(f.GetSqlExecutor().Execute("create table b(x); create table a(y)"));
  const auto tables = f.GetDBDictionary().GetTables("");
  EXPECT_EQ(tables->Text(), "a\r\nb\r\n");
}

TEST_F(DBObjectFactoryTest, TwoRolesHaveSeparateConnections) {
  TDBObjectFactory source("Sqlite");
  TDBObjectFactory target("Sqlite");
  LogOn(source, "source.db");
  LogOn(target, "target.db");
  target.GetSqlExecutor().Execute("create table only_in_target(x)");
  // Each factory owns its own connection, so a table made through target is absent from source.
  EXPECT_EQ(source.GetDBDictionary().GetTables("")->Count(), 0);
  EXPECT_EQ(target.GetDBDictionary().GetTables("")->Count(), 1);
}

TEST_F(DBObjectFactoryTest, KindAndProviderNamesCreateTheSqliteClasses) {
  // Kind spellings differ in case, and the provider name "SQLite" also maps to the SQLite classes.
  for (const char* kind : {"Sqlite", "SQLite", "sqlite"}) {
    EXPECT_NE(dynamic_cast<TSqliteDBHelper*>(TDBObjectFactory::CreateDBHelper(kind).get()), nullptr)
        << kind;
    EXPECT_NE(dynamic_cast<TSqliteDBLogonOption*>(TDBObjectFactory::CreateLogonOption(kind).get()),
              nullptr)
        << kind;
    EXPECT_NE(TDBObjectFactory::CreateTableCreator(kind), nullptr) << kind;
    EXPECT_EQ(TDBObjectFactory::CreateConnection(kind)->ProviderName(), "SQLite") << kind;
  }
  auto connection = TDBObjectFactory::CreateConnection("Sqlite");
  EXPECT_FALSE(connection->LoginPrompt());
  EXPECT_EQ(TDBObjectFactory::CreateDBDictionary(*connection)->ClassName(), "TSqliteDBDictionary");
}

TEST_F(DBObjectFactoryTest, UnregisteredKindFailsAtCreation) {
  try {
    // Oracle classes are not registered, so the constructor itself raises.
    TDBObjectFactory f("Oracle");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Can not find class type: ", 0), 0u) << e.Message();
  }
  EXPECT_THROW(TDBObjectFactory::CreateDBHelper("Oracle"), Exception);
}

TEST_F(DBObjectFactoryTest, ConvertFactoryBindsReadersAndWritersToItsConnection) {
  TDBObjectFactory f("Sqlite");
  TDBConvertObjectFactory convert(&f.GetConnection());
  EXPECT_EQ(convert.GetKind(), "Sqlite");

  // Before the engine registers them, the classes are missing by name.
  if (!TRttiUtil::IsRegistered(TDBConvertObjectFactory::kUniDBReaderClass)) {
    try {
      convert.CreateReader();
      FAIL();
    } catch (const Exception& e) {
      // The message names the class with its unit prefix, the form the registry looks for.
      EXPECT_EQ(e.Message(), "Can not find class type: UUniDBReader.TUniDBReader");
    }
  }
  // Registered by unqualified class name, so these test classes are the ones the factory finds.
  TRttiUtil::RegisterType<TUniDBReader>();
  TRttiUtil::RegisterType<TUniDBWriter>();

  auto reader = convert.CreateReaderAs<TUniDBReader>();
  EXPECT_EQ(reader->Connection, &f.GetConnection());
  // Created readers get the factory's connection and a fetch size from the current configuration;
  // 50 is the fallback.
  EXPECT_EQ(reader->FetchRows, 50);
  auto writer = convert.CreateWriterAs<TUniDBWriter>();
  EXPECT_EQ(writer->Connection, &f.GetConnection());
}

TEST_F(DBObjectFactoryTest, ReadBufferOutsideRangeGivesFiftyRows) {
  TRttiUtil::RegisterType<TUniDBReader>();
  TDBObjectFactory f("Sqlite");
  TDBConvertObjectFactory convert(&f.GetConnection());
  struct TCase {
    int ReadBuffer;
    int FetchRows;
  };
  // Values from 1 to 65535 pass through; zero, negative values and anything from 65536 up fall
  // back to 50.
  for (const TCase c : {TCase{0, 50}, TCase{-3, 50}, TCase{70000, 50}, TCase{65536, 50},
                        TCase{1, 1}, TCase{200, 200}, TCase{65535, 65535}}) {
    TAppConfig config;
    config.ReadBuffer = c.ReadBuffer;
    TAppConfig::SetCurrent(config);
    EXPECT_EQ(convert.CreateReaderAs<TUniDBReader>()->FetchRows, c.FetchRows) << c.ReadBuffer;
  }
}

TEST_F(DBObjectFactoryTest, FacadeLogsOffAndNamesTheConnection) {
  TDBObjectFactory f("Sqlite");
  TDBFacade facade(&f);
  EXPECT_FALSE(facade.IsConnected());
  LogOn(f, "facade.db");
  EXPECT_TRUE(facade.IsConnected());
  EXPECT_NE(facade.GetConnectionName().find("facade.db"), std::string::npos)
      << facade.GetConnectionName();
  // Logoff closes the factory's connection, so the facade then reports disconnected.
  EXPECT_TRUE(facade.Logoff());
  EXPECT_FALSE(facade.IsConnected());
  // A facade made without a factory raises when asked, instead of answering false.
  EXPECT_THROW(TDBFacade().IsConnected(), Exception);
}

}  // namespace
