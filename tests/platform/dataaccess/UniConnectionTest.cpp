#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "DataAccessFixture.h"
#include "TestSupport.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

using tabulo::test::TempDir;

namespace {

void CreateDatabase(const std::string& path, std::string_view sql) {
  TUniConnection c;
  tabulo::test::OpenTestDatabase(c, path);
  c.ExecSQL(sql);
}
}  // namespace

TEST(UniConnection, MissingFileFailsAndIsNotCreated) {
  TempDir dir;
  TUniConnection c;
  c.SetDatabase(dir.File("missing.db"));
  const std::string msg = ConnectError(c);
  EXPECT_NE(msg.find("does not exist"), std::string::npos) << msg;
  EXPECT_NE(msg.find("missing.db"), std::string::npos) << msg;
  EXPECT_FALSE(c.Connected());
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

TEST(UniConnection, ForceCreateDatabaseCreatesMissingFile) {
  TempDir dir;
  TUniConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(dir.File("new.db"));
  c.SpecificOptions().SetValue("Direct", "True");
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
  EXPECT_TRUE(c.Connected());
  c.ExecSQL("create table t(a)");
  c.Disconnect();
  EXPECT_FALSE(c.Connected());
  EXPECT_TRUE(std::filesystem::exists(dir.File("new.db")));
}

TEST(UniConnection, RefusesFolderAndNonDatabaseFileWithClearMessage) {
  TempDir dir;
  tabulo::test::WriteFile(dir.File("notes.txt"), std::string(4096, 'x'));
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {{dir.Path().string(), "is a folder"},
               {dir.File("notes.txt"), "file is not a database"},
               {"", "No database file"}};
  for (const auto& c : cases) {
    TUniConnection conn;
    conn.SetDatabase(c.path);
    conn.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    const std::string msg = ConnectError(conn);
    EXPECT_NE(msg.find(c.expected), std::string::npos) << c.path << ": " << msg;
    EXPECT_FALSE(conn.Connected());
  }
  // The non-database file is left as it was.
  EXPECT_EQ(tabulo::test::ReadFile(dir.File("notes.txt")), std::string(4096, 'x'));
}

TEST(UniConnection, EncryptionKeyOnPlainFileFailsAndLeavesItUnchanged) {
  TempDir dir;
  const std::string path = dir.File("plain.db");
  CreateDatabase(path, "create table t(a)");
  const std::string before = tabulo::test::ReadFile(path);
  TUniConnection c;
  c.SetDatabase(path);
  c.SpecificOptions().SetValue("EncryptionAlgorithm", "leAES256");
  c.SpecificOptions().SetValue("EncryptionKey", "secret");
  const std::string msg = ConnectError(c);
  EXPECT_NE(msg.find("encryption key"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("secret"), std::string::npos) << "the key must not appear in messages";
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(tabulo::test::ReadFile(path), before);
}

TEST(UniConnection, LockedDatabaseFailsWithClearMessageAfterBusyTimeout) {
  TempDir dir;
  const std::string path = dir.File("locked.db");
  CreateDatabase(path, "create table t(a)");
  TUniConnection holder;
  holder.SetDatabase(path);
  holder.Connect();
  holder.StartTransaction();
  holder.ExecSQL("insert into t values (1)");  // holds the write lock

  TUniConnection c;
  c.SetDatabase(path);
  c.SetBusyTimeout(20);
  c.Connect();
  TUniQuery q(&c);
  q.SetSQL("insert into t values (2)");
  try {
    q.ExecSQL();
    FAIL() << "the write should have been refused";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("database is locked"), std::string::npos) << e.Message();
    EXPECT_NE(e.Message().find("try again"), std::string::npos) << e.Message();
  }
  // After the other connection lets go the same statement succeeds.
  holder.Commit();
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 1);
}

TEST(UniConnection, DatabaseHeldExclusivelyFailsAtConnectWithClearMessage) {
  TempDir dir;
  const std::string path = dir.File("exclusive.db");
  CreateDatabase(path, "create table t(a)");
  TUniConnection holder;
  holder.SetDatabase(path);
  holder.Connect();
  holder.ExecSQL("pragma locking_mode = exclusive; insert into t values (1)");  // keeps the lock

  TUniConnection c;
  c.SetDatabase(path);
  c.SetBusyTimeout(20);
  const std::string msg = ConnectError(c);
  EXPECT_NE(msg.find("database is locked"), std::string::npos) << msg;
  EXPECT_NE(msg.find("exclusive.db"), std::string::npos) << msg;
  EXPECT_FALSE(c.Connected());
  holder.Disconnect();
  c.Connect();
  EXPECT_TRUE(c.Connected());
}

TEST(UniConnection, TransactionsCommitAndRollBack) {
  TempDir dir;
  const std::string path = dir.File("tx.db");
  CreateDatabase(path, "create table t(a)");
  TUniConnection c;
  c.SetDatabase(path);
  c.Connect();
  EXPECT_FALSE(c.InTransaction());
  c.StartTransaction();
  EXPECT_TRUE(c.InTransaction());
  c.ExecSQL("insert into t values (1)");
  c.Rollback();
  EXPECT_FALSE(c.InTransaction());
  c.StartTransaction();
  c.ExecSQL("insert into t values (2)");
  c.Commit();
  // Work left open at disconnect is discarded.
  c.StartTransaction();
  c.ExecSQL("insert into t values (3)");
  c.Disconnect();

  c.Connect();
  TUniQuery q(&c);
  q.SetSQL("select group_concat(a) from t");
  q.Open();
  EXPECT_EQ(q.Text(0), "2");
  EXPECT_THROW(c.Commit(), Exception);  // no transaction open
}

TEST(UniConnection, ReportsVersionAndClosesItsQueriesOnDisconnect) {
  TempDir dir;
  const std::string path = dir.File("v.db");
  CreateDatabase(path, "create table t(a); insert into t values (1), (2)");
  TUniConnection c;
  c.SetDatabase(path);
  c.Connect();
  EXPECT_EQ(c.ServerVersionFull().rfind("SQLite 3.", 0), 0u) << c.ServerVersionFull();
  TUniQuery q(&c);
  q.SetSQL("select a from t");
  q.Open();
  EXPECT_TRUE(q.Active());
  c.Disconnect();
  EXPECT_FALSE(q.Active());
  EXPECT_FALSE(q.Prepared());
  EXPECT_THROW(q.Open(), Exception);
  c.Connect();
  q.Open();
  EXPECT_EQ(q.Text(0), "1");
}

// A process whose connections are never shared between threads opens them
// without SQLite's connection lock; plain and enciphered files alike, and a
// statement on such a connection can still be interrupted.
TEST(UniConnection, UnsharedConnectionsOpenWithoutTheConnectionLockAndStillInterrupt) {
  TempDir dir;
  CreateDatabase(dir.File("plain.db"), "create table t(a)");
  struct TRestore {
    ~TRestore() { TUniConnection::SetConnectionsSharedBetweenThreads(false); }
  } restore;
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "unshared");
    TUniConnection::SetConnectionsSharedBetweenThreads(shared);
    TUniConnection plain;
    plain.SetDatabase(dir.File("plain.db"));
    plain.Connect();
    EXPECT_EQ(sqlite3_db_mutex(plain.Handle()) != nullptr, shared);

    TUniConnection enciphered;
    enciphered.SetNewFileKdfIterations(1000);
    enciphered.SetDatabase(dir.File(shared ? "shared.db" : "unshared.db"));
    enciphered.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    enciphered.SpecificOptions().SetValue("EncryptionKey", "secret");
    enciphered.Connect();
    EXPECT_EQ(sqlite3_db_mutex(enciphered.Handle()) != nullptr, shared);

    TUniQuery q(&plain);
    q.SetSQL("with recursive n(i) as (select 1 union all select i + 1 from n) select i from n");
    q.Open();
    plain.Interrupt();
    EXPECT_THROW(for (int i = 0; i < 10 && !q.Eof(); ++i) q.Next(), Exception);
  }
}

// A stop asked for while a statement runs (here: from the progress watch,
// as a window's Stop button is) ends a statement that reads; one that
// writes runs to its end unless writes may be stopped, and then SQLite
// takes back the open transaction with it. A cleared request stops
// nothing.
TEST(UniConnection, AStopRequestEndsReadsAndOnlyTheWritesItMay) {
  TempDir dir;
  CreateDatabase(dir.File("stop.db"), "create table t(a)");
  TUniConnection c;
  c.SetDatabase(dir.File("stop.db"));
  c.Connect();
  int watched = 0;
  c.SetProgressWatch([&] {
    if (++watched == 3) c.RequestStop();
  });
  const char* kCount =
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300000)";
  TUniQuery read(&c);
  read.SetSQL(std::string(kCount) + " select count(*) from n");
  EXPECT_THROW(read.Open(), EOperationInterrupted);
  EXPECT_EQ(watched, 3);

  // A write goes on to its end.
  c.ClearStopRequest();
  watched = 0;
  c.StartTransaction();
  c.ExecSQL(std::string(kCount) + " insert into t select i from n");
  EXPECT_GT(watched, 3);
  EXPECT_TRUE(c.InTransaction());
  c.Commit();

  // Allowed to stop, it ends, and the transaction goes with it.
  c.ClearStopRequest();
  watched = 0;
  c.StartTransaction();
  c.ExecSQL("delete from t");
  c.SetStopInterruptsWrites(true);
  EXPECT_THROW(c.ExecSQL(std::string(kCount) + " insert into t select i from n"),
               EOperationInterrupted);
  EXPECT_FALSE(c.InTransaction());
  c.ClearStopRequest();
  TUniQuery count(&c);
  count.SetSQL("select count(*) from t");
  count.Open();
  EXPECT_EQ(count.AsInt64(0), 300000);

  // Without a watch no check is made: nothing is stopped.
  c.SetProgressWatch(nullptr);
  c.RequestStop();
  TUniQuery again(&c);
  again.SetSQL(std::string(kCount) + " select count(*) from n");
  again.Open();
  EXPECT_EQ(again.AsInt64(0), 300000);
}

// TableKind answers from SQLite's schema, which must not lag behind the
// file: a table another connection makes or drops is seen at once, also
// after this connection has used the schema, and a rolled-back table is
// gone again.
TEST(UniConnection, TableKindSeesTheFileAsItIsNow) {
  TempDir dir;
  const std::string path = dir.File("kinds.db");
  CreateDatabase(path,
                 "create table Plain (a); create view v as select 1 x;"
                 "create virtual table ft using fts5(a); create index ix on Plain (a);"
                 "create table \"odd \"\"name\" (a); create trigger Plain after insert on Plain "
                 "begin select 1; end");
  TUniConnection c;
  c.SetDatabase(path);
  c.Connect();
  c.ExecSQL("create temp table tmp (a)");
  using K = TUniConnection::TTableKind;
  const struct {
    const char* Schema;
    const char* Name;
    K Kind;
  } cases[] = {{"main", "plain", K::Table},
               {"main", "PLAIN", K::Table},
               {"main", "odd \"name", K::Table},
               {"main", "ft", K::Virtual},
               {"main", "ft_data", K::Table},
               {"main", "v", K::None},
               {"main", "ix", K::None},
               {"main", "nope", K::None},
               {"main", "sqlite_master", K::None},
               {"main", "sqlite_schema", K::None},
               {"main", "tmp", K::None},
               {"temp", "tmp", K::Table},
               {"temp", "plain", K::None},
               {"main", "", K::None}};
  for (const auto& k : cases) {
    EXPECT_EQ(c.TableKind(k.Schema, k.Name), k.Kind) << k.Schema << "." << k.Name;
    EXPECT_EQ(c.HasTable(k.Schema, k.Name), k.Kind != K::None) << k.Schema << "." << k.Name;
  }

  TUniConnection other;
  other.SetDatabase(path);
  other.Connect();
  other.ExecSQL("create table later (a)");
  EXPECT_TRUE(c.HasTable("main", "later"));
  EXPECT_EQ(c.TableKind("main", "later"), K::Table);
  other.ExecSQL("drop table plain");
  EXPECT_EQ(c.TableKind("main", "plain"), K::None);

  c.StartTransaction();
  c.ExecSQL("create table undone (a)");
  EXPECT_EQ(c.TableKind("main", "undone"), K::Table);
  c.Rollback();
  EXPECT_EQ(c.TableKind("main", "undone"), K::None);
  c.Disconnect();
  EXPECT_THROW(c.TableKind("main", "later"), Exception);
  // Connected again, the kept statement of the closed file is gone.
  c.Connect();
  EXPECT_TRUE(c.HasTable("main", "later"));
}

// A function's number tells the making that stands now: the copy inside
// SQLite leaves its functions on the connection between items and makes
// them again only when the number it kept no longer stands (the function
// removed, made again by someone else, or gone with a reconnection).
TEST(UniConnection, AFunctionsNumberStandsUntilItIsRemadeRemovedOrTheConnectionCloses) {
  TempDir dir;
  CreateDatabase(dir.File("f.db"), "create table t(a)");
  TUniConnection c;
  tabulo::test::OpenTestDatabase(c, dir.File("f.db"));
  const auto answer = [](int value) {
    return [value](TUniFunctionCall& call) { call.SetResultText(std::to_string(value)); };
  };
  const auto call = [&c] {
    TUniQuery q(&c);
    q.SetSQL("select tabulo_test(1)");
    q.Open();
    return q.AsInt64(0);
  };
  EXPECT_EQ(c.FunctionMade("tabulo_test", 1), 0u);
  const uint64_t first = c.CreateFunction("tabulo_test", 1, answer(1));
  EXPECT_NE(first, 0u);
  EXPECT_EQ(c.FunctionMade("tabulo_test", 1), first);
  EXPECT_EQ(c.FunctionMade("tabulo_test", 2), 0u);
  EXPECT_EQ(call(), 1);

  const uint64_t second = c.CreateFunction("tabulo_test", 1, answer(2));
  EXPECT_NE(second, first);
  EXPECT_EQ(c.FunctionMade("tabulo_test", 1), second);
  EXPECT_EQ(call(), 2);

  EXPECT_EQ(c.CreateFunction("tabulo_test", 1, nullptr), 0u);
  EXPECT_EQ(c.FunctionMade("tabulo_test", 1), 0u);
  EXPECT_THROW(call(), Exception);

  const uint64_t third = c.CreateFunction("tabulo_test", 1, answer(3));
  c.Disconnect();
  c.Connect();
  EXPECT_EQ(c.FunctionMade("tabulo_test", 1), 0u);
  EXPECT_THROW(call(), Exception);
  // Another connection's numbers are its own.
  TUniConnection other;
  tabulo::test::OpenTestDatabase(other, dir.File("f.db"));
  EXPECT_NE(other.CreateFunction("tabulo_test", 1, answer(4)), third);
}
