/*
 * Checks the executor that runs a text of semicolon-separated SQL statements on a connection set
 * with SetConnection. SetUp opens a fresh database file in a temporary folder for each test, and
 * Scalar reads the first value of a query run separately on that same connection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LogCapture.h"
#include "TestSupport.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniSqlExecutor.h"

namespace {

class UniSqlExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tabulo::test::OpenTestDatabase(Conn, Dir.File("exec.db"));
    Executor.SetConnection(&Conn);
  }

  std::string Scalar(const std::string& sql) {
    TUniQuery q;
    q.SetConnection(&Conn);
    q.SetSQL(sql);
    q.Open();
    return q.AsString(0);
  }

  tabulo::test::TempDir Dir;
  TUniConnection Conn;
  TUniSqlExecutor Executor;
};

// Statements run in order and earlier ones are not undone: value 1 stays after the second insert
// fails, 3 is never inserted, and SQLite's error text reaches the exception.
TEST_F(UniSqlExecutorTest, StopsAtFailingStatementKeepingEarlierOnes) {
  ASSERT_TRUE(Executor.Execute("create table t(a integer)"));
  try {
    Executor.Execute(
        "insert into t values (1);\n"
        "insert into missing_table values (2);\n"
        "insert into t values (3)");
    FAIL() << "the failing statement must raise";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("no such table: missing_table"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Scalar("select group_concat(a) from t"), "1");
}

TEST_F(UniSqlExecutorTest, EmptyTextRunsNothingAndSucceeds) {
  EXPECT_TRUE(Executor.Execute(""));
  EXPECT_TRUE(Executor.Execute("  ;  "));
}

TEST_F(UniSqlExecutorTest, ConnectionStaysOpenAndExecutorIsReusable) {
  // The semicolon inside the 'x;y' literal does not split the statement.
  EXPECT_TRUE(Executor.Execute("create table t(a); insert into t values ('x;y')"));
  EXPECT_TRUE(Conn.Connected());
  // A failing statement throws but leaves both the connection and the executor usable for the next
  // call.
  EXPECT_THROW(Executor.Execute("drop table nope"), Exception);
  EXPECT_TRUE(Executor.Execute("insert into t values ('z')"));
  EXPECT_EQ(Scalar("select count(*) from t"), "2");
  EXPECT_EQ(Executor.GetConnection(), &Conn);
}

TEST_F(UniSqlExecutorTest, LogsTheTextAtDebugLevel) {
  LogCapture log;
  Executor.Execute("create table logged(a)");
  EXPECT_NE(log.Text().find("[debug]\tcreate table logged(a)"), std::string::npos) << log.Text();
}

}  // namespace
