/*
 * Checks how a script over a fixture connection is split into statements and run in order. It
 * covers the OnError and AfterExecute callbacks that see each statement, and a data set that can
 * keep the last row-returning query open. The Values helper reads the table back as one
 * comma-joined string, so each test checks both contents and order in a single comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataAccessFixture.h"
#include "UException.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniScript.h"

namespace {
class UniScriptTest : public DataAccessFixture {
 protected:
  // Joins column a of t in rowid order, which is insertion order here; coalesce turns the NULL
  // that group_concat gives for an empty table into an empty string.
  std::string Values() {
    TUniQuery q(&Conn);
    q.SetSQL("select coalesce(group_concat(a, ','), '') from (select a from t order by rowid)");
    q.Open();
    return q.AsString(0);
  }
};
}  // namespace

TEST_F(UniScriptTest, FailingSecondStatementKeepsFirstAndSkipsThirdAndRaisesItsMessage) {
  Conn.ExecSQL("create table t(a)");
  TUniScript s(&Conn);
  s.SetSQL("insert into t values (1);\ninsert into nowhere values (2);\ninsert into t values (3);");
  std::vector<std::string> seen;
  // The handler records the call but leaves the action as it is, so the default action applies: it
  // raises the statement's message after the handler has run once.
  s.OnError = [&](const std::string& statement, const std::string& message, TErrorAction&) {
    seen.push_back(statement + " | " + message);
  };
  try {
    s.Execute();
    FAIL() << "the script should raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "no such table: nowhere");
  }
  // Only the first insert stays: a failing statement neither undoes earlier statements nor lets
  // later ones run.
  EXPECT_EQ(Values(), "1");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "insert into nowhere values (2) | no such table: nowhere");
}

TEST_F(UniScriptTest, ErrorEventCanContinueOrAbortWithoutRaising) {
  Conn.ExecSQL("create table t(a)");
  TUniScript s(&Conn);
  s.SetSQL("insert into t values (1); bogus; insert into t values (3)");
  s.OnError = [](const std::string&, const std::string&, TErrorAction& a) {
    a = TErrorAction::eaContinue;
  };
  // With eaContinue the bogus statement is skipped and the third insert still runs, giving "1,3".
  s.Execute();
  EXPECT_EQ(Values(), "1,3");
  s.OnError = [](const std::string&, const std::string&, TErrorAction& a) {
    a = TErrorAction::eaAbort;
  };
  // eaAbort stops at the failing statement without raising; the rerun's first insert has already
  // added another 1, and its third insert never runs.
  EXPECT_NO_THROW(s.Execute());
  EXPECT_EQ(Values(), "1,3,1");
}

TEST_F(UniScriptTest, RunsTriggerBodiesQuotedSemicolonsAndReportsAffectedRows) {
  TUniScript s(&Conn);
  s.SetSQL(
      "create table t(a); create table log(m);\n"
      "-- a comment; with a semicolon\n"
      "create trigger tr after insert on t begin\n"
      "  insert into log values ('saw; ' || new.a);\n"
      "  update log set m = m || case when new.a = 2 then '!' else '' end where rowid = "
      "last_insert_rowid();\n"
      "end;\n"
      "insert into t values ('x;y'), (2);\n");
  std::vector<int64_t> affected;
  s.AfterExecute = [&](const std::string&, int64_t rows) { affected.push_back(rows); };
  s.Execute();
  EXPECT_EQ(Values(), "x;y,2");
  // Four callbacks mean four statements, so the comment, the trigger body and the quoted
  // semicolons are not split points. Only the two-row insert reports rows, and the trigger's
  // inserts into log are not counted.
  EXPECT_EQ(affected, (std::vector<int64_t>{0, 0, 0, 2}));
  TUniQuery q(&Conn);
  q.SetSQL("select group_concat(m, '|') from log");
  q.Open();
  EXPECT_EQ(q.Text(0), "saw; x;y|saw; 2!");
}

TEST_F(UniScriptTest, LastStatementReturningRowsStaysOpenInDataSet) {
  TUniQuery result;
  TUniScript s(&Conn);
  // The result data set keeps the last statement that returned rows; the insert after it does not
  // replace it.
  s.SetDataSet(&result);
  s.SetSQL(
      "create table t(a); insert into t values (1), (2); select 'first'; select a from t order by "
      "a; "
      "insert into t values (3)");
  s.Execute();
  ASSERT_TRUE(result.Active());
  EXPECT_EQ(result.FieldName(0), "a");
  EXPECT_EQ(result.Text(0), "1");
  result.Next();
  EXPECT_EQ(result.Text(0), "2");
}
