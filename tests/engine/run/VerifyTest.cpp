// The verify after a copy: a clean copy is proved equal by both copies (row
// by row and inside SQLite); what SQLite changes on the way in is found,
// with the row, the column, both values and the likely cause; differences
// make the item "Partly" and go to the verify file; without Verify nothing
// is checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UGridDataConverter.h"
#include "UOutputer.h"
#include "UStrUtils.h"

using ::testing::HasSubstr;

namespace {

class VerifyTest : public RunFixture {
 protected:
  struct TRun {
    TConvertRunResult Result;
    int64_t DirectRows = 0;
    std::string Log;
  };
  std::string Session(const std::string& loadType, bool verify, const std::string& key = "",
                      const std::string& extra = "") {
    return WriteSession("verify.uld",
                        "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                        "SourceTable=src\r\nDestTable=dst\r\nLoadType=" +
                            loadType + "\r\nErrorsToAllow=0\r\n" +
                            (key.empty() ? "" : "UpdateKey=" + key + "\r\n") +
                            (verify ? "Verify=True\r\n" : "") + extra);
  }
  TRun Run(const std::string& file) {
    TRun run;
    auto session = Factory->CreateSessionFromFile(file);
    auto outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(outputer.get());
    executor.Execute();
    run.Result = executor.LastResult();
    run.DirectRows = executor.Converter().DirectRows();
    run.Log = LogText();
    return run;
  }
  // The same session copied row by row: the source in WAL mode.
  TRun RunRowByRow(const std::string& file) {
    SourceSql("pragma journal_mode = wal");
    TRun run = Run(file);
    SourceSql("pragma journal_mode = delete");
    return run;
  }
  // rows rows of every storage class.
  void MakeSource(int rows) {
    SourceSql(
        "create table src (id integer primary key, i integer, r real, t text, b blob, u);"
        "insert into src select x, x * 7, x / 4.0, 'text ' || x, randomblob(x % 9), "
        "case x % 3 when 0 then null when 1 then x else 'u' || x end from "
        "(with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
        IntToStr(int64_t(rows)) + ") select x from c)");
  }
  static const TVerifyOutcome& Outcome(const TRun& run) {
    static const TVerifyOutcome none;
    return run.Result.Items.empty() ? none : run.Result.Items[0].Verify;
  }
};

TEST_F(VerifyTest, ACleanCopyVerifiesEqualInBothCopiesAndBothLoadTypes) {
  // More rows than a batch, so that several batches are compared; the
  // target holds rows before (Append keeps them, Replace empties them).
  MakeSource(2500);
  for (const std::string loadType : {"Append", "Replace"}) {
    for (const bool direct : {true, false}) {
      SCOPED_TRACE(loadType + (direct ? " inside SQLite" : " row by row"));
      // Integers into a REAL column are stored as whole reals: the same
      // numbers, not a difference.
      TargetSql("drop table if exists dst; create table dst (id integer primary key, "
                "i real, r real, t text, b blob, u);"
                "insert into dst values (100000, 1, 1, 'old', null, null)");
      const std::string file = Session(loadType, true);
      const TRun run = direct ? Run(file) : RunRowByRow(file);
      if (direct)
        EXPECT_EQ(run.DirectRows, 2500);
      else
        EXPECT_EQ(run.DirectRows, 0);
      const TVerifyOutcome& v = Outcome(run);
      ASSERT_TRUE(v.Done);
      EXPECT_TRUE(v.Equal()) << v.Summary();
      EXPECT_EQ(v.Rows, 2500);
      EXPECT_EQ(v.Summary(), "Verified: 2500 rows equal");
      EXPECT_THAT(run.Log, HasSubstr("Verified: 2500 rows equal"));
      EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Success);
      EXPECT_TRUE(v.File.empty());
    }
  }
}

TEST_F(VerifyTest, UpdateUpsertARowWindowAndATableWithoutRowidVerifyEqualWhenClean) {
  MakeSource(1500);
  // Every second row is in the target before.
  const char* const kEven =
      "with recursive c(x) as (select 2 union all select x + 2 from c where x < 1500) "
      "insert into dst select x, 0, 0, 'x', null, null from c";
  struct TCase {
    const char* Name;
    const char* Target;
    const char* LoadType;
    const char* Key;
    const char* Extra;
    int64_t Rows;
  };
  const TCase cases[] = {
      {"update", kEven,
       "Update", "id", "", 750},  // the rows an update touches
      {"upsert", kEven,
       "Upsert", "id", "", 1500},
      {"row window", "", "Append", "", "LoadRowsType=Part\r\nLoadRows=700\r\nSkipRows=100\r\n",
       700},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TargetSql("drop table if exists dst; create table dst (id integer primary key, i integer, "
              "r real, t text, b blob, u);" + std::string(c.Target));
    const TRun run = RunRowByRow(Session(c.LoadType, true, c.Key, c.Extra));
    const TVerifyOutcome& v = Outcome(run);
    ASSERT_TRUE(v.Done);
    EXPECT_TRUE(v.Equal()) << v.Summary();
    EXPECT_EQ(v.Rows, c.Rows);
    EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Success);
  }
  // Without rowid the rows are found by the primary key.
  TargetSql("drop table if exists dst; create table dst (id integer primary key, i integer, "
            "r real, t text, b blob, u) ; drop table dst; create table dst (id integer, "
            "i integer, r real, t text, b blob, u, primary key (id)) without rowid");
  const TRun run = Run(Session("Append", true));
  EXPECT_TRUE(Outcome(run).Equal()) << Outcome(run).Summary();
  EXPECT_EQ(Outcome(run).Rows, 1500);
}

TEST_F(VerifyTest, WithoutVerifyNothingIsChecked) {
  MakeSource(10);
  TargetSql("create table dst (id integer primary key, i integer, r real, t text, b blob, u)");
  const TRun run = Run(Session("Append", false));
  EXPECT_FALSE(Outcome(run).Done);
  EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Success);
  EXPECT_EQ(run.Result.Verified, 0);
  EXPECT_THAT(run.Log, ::testing::Not(HasSubstr("Verif")));
}

// What SQLite changes on the way in, each found in the row, the column and
// the values, with its cause; in both copies where the copy inside SQLite
// takes the load type.
TEST_F(VerifyTest, WhatSqliteChangesOnTheWayInIsFoundAndNamed) {
  struct TCase {
    const char* Name;
    const char* Source;     // rows of src (id, v)
    const char* Target;     // the target table and its rules
    const char* LoadType;
    const char* Key;
    bool BothCopies;
    const char* RowKey;
    const char* Column;
    const char* Sent;
    const char* Stored;
    const char* Cause;
    // More session lines (a field list that leaves a column unmapped).
    const char* Extra = "";
  };
  const TCase cases[] = {
      {"affinity", "insert into src values (1, 'a'), (2, '0012'), (3, 'c')",
       "create table dst (id integer primary key, v number)", "Append", "", true, "rowid 2", "v",
       "'0012' (text)", "12 (integer)", "column affinity"},
      {"trigger", "insert into src values (1, 'a'), (2, 'b')",
       "create table dst (id integer primary key, v text);"
       "create trigger up after insert on dst when new.v = 'b' begin "
       "update dst set v = 'B!' where id = new.id; end",
       "Append", "", true, "rowid 2", "v", "'b' (text)", "'B!' (text)", "a trigger"},
      {"default", "insert into src values (1, 'a')",
       "create table dst (id integer primary key, v text, made text default 'now')", "Append", "",
       true, "rowid 1", "made", "(not sent) (-)", "'now' (text)", "a default",
       "DestFields=id;;;|v;;;\r\n"},
      {"conflict", "insert into src values (1, 'same'), (2, 'same')",
       "create table dst (id integer primary key, v text unique on conflict replace)", "Append", "",
       true, "rowid 1", "(row)", "(row) (-)", "(missing) (-)", "a conflict clause"},
      {"upsert", "insert into src values (1, 'a'), (2, 'b')",
       "create table dst (id integer primary key, v text);"
       "insert into dst values (2, 'old');"
       "create trigger ins after insert on dst when new.id = 2 begin "
       "update dst set v = 'rewritten' where id = 2; end;"
       "create trigger upd after update of v on dst when new.id = 2 and new.v <> 'rewritten' "
       "begin update dst set v = 'rewritten' where id = 2; end",
       "Upsert", "id", false, "id = 2", "v", "'b' (text)", "'rewritten' (text)", "a trigger"},
  };
  for (const TCase& c : cases) {
    for (const bool direct : {true, false}) {
      if (direct && !c.BothCopies) continue;
      SCOPED_TRACE(std::string(c.Name) + (direct ? " inside SQLite" : " row by row"));
      SourceSql("drop table if exists src; create table src (id integer primary key, v text);" +
                std::string(c.Source));
      TargetSql("drop table if exists dst;" + std::string(c.Target));
      const std::string file = Session(c.LoadType, true, c.Key, c.Extra);
      const TRun run = direct ? Run(file) : RunRowByRow(file);
      ASSERT_EQ(run.Result.Items.size(), 1u);
      const TVerifyOutcome& v = Outcome(run);
      ASSERT_TRUE(v.Done);
      EXPECT_FALSE(v.Equal());
      EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Partly);
      ASSERT_FALSE(v.First.empty()) << v.Summary();
      const TVerifyDifference& d = v.First[0];
      EXPECT_EQ(d.RowKey, c.RowKey);
      EXPECT_EQ(d.Column, c.Column);
      EXPECT_EQ(d.SentValue + " (" + d.SentClass + ")", c.Sent);
      EXPECT_EQ(d.StoredValue + " (" + d.StoredClass + ")", c.Stored);
      EXPECT_EQ(d.Cause, c.Cause);
      EXPECT_THAT(run.Log, HasSubstr(TVerifyOutcome::Describe(d)));
      // The verify file is beside the bad file and holds every difference.
      ASSERT_FALSE(v.File.empty());
      EXPECT_EQ(std::filesystem::path(v.File).filename().string(), "dst_verify.csv");
      EXPECT_THAT(tabulo::test::ReadFile(v.File), HasSubstr(c.Cause));
      std::filesystem::remove(v.File);
    }
  }
}

// A table SQLite copies whole in one transaction is checked from pages: the
// values sent are digested by the scan of the source's pages, the stored
// rows by a scan of the target's. A difference is still found and named
// with its row; where pages cannot be read (a target in WAL mode, a value
// in overflow pages) the check goes by SQL and finds the same.
TEST_F(VerifyTest, ATableCopiedWholeIsCheckedFromPagesOrElseBySqlAlike) {
  const char* const kTrigger =
      "create trigger up after insert on dst when new.id = 1234 begin "
      "update dst set t = 'changed' where id = new.id; end;";
  const std::string walTrigger = "pragma journal_mode = wal;" + std::string(kTrigger);
  struct TCase {
    const char* Name;
    const char* Target;  // after the table is made
    const char* Source;  // after the source is made
    // The sent rows digested from the source's pages: by their records'
    // bytes (the target reads its records alike), by their values, or not.
    const char* SentFromPages;
    bool StoredFromPages;
    bool Differs;
  };
  const TCase cases[] = {
      {"empty target", "", "", "records", true, false},
      // The pages of the range of the copied rows alone.
      {"a row before", "insert into dst values (-5, 1, 1, 'old', null, null)", "", "records", true,
       false},
      {"a trigger", kTrigger, "", "records", true, true},
      {"wal target", "pragma journal_mode = wal", "", "records", false, false},
      {"wal target, a trigger", walTrigger.c_str(), "", "records", false, true},
      {"overflow", "", "update src set t = printf('%.9000c', 'z') where id = 7", "", false, false},
      {"overflow, a trigger", kTrigger, "update src set t = printf('%.9000c', 'z') where id = 7",
       "", false, true},
      // A column read otherwise (a whole number stays an integer): each
      // value is digested as a query reads it.
      {"another affinity", "", "", "values", true, false},
      {"another affinity, a trigger", kTrigger, "", "values", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SourceSql("drop table if exists src");
    MakeSource(2500);
    if (*c.Source) SourceSql(c.Source);
    const bool numeric = std::string(c.SentFromPages) == "values";
    TargetSql(
        "drop table if exists dst; pragma journal_mode = delete; create table dst (id "
        "integer primary key, i integer, r " +
        std::string(numeric ? "numeric" : "real") + ", t text, b blob, u);" +
        std::string(c.Target));
    Sink.Clear();
    const TRun run = Run(Session("Append", true, "", "RowsPerCommit=all\r\n"));
    EXPECT_EQ(run.DirectRows, 2500);
    EXPECT_THAT(run.Log, HasSubstr("select * from"));
    if (*c.SentFromPages)
      EXPECT_THAT(run.Log, HasSubstr(std::string("and their ") + c.SentFromPages + " digested"));
    else
      EXPECT_THAT(run.Log, ::testing::Not(HasSubstr(" digested, ")));
    EXPECT_EQ(run.Log.find("stored rows read from the table's pages") != std::string::npos,
              c.StoredFromPages);
    const TVerifyOutcome& v = Outcome(run);
    ASSERT_TRUE(v.Done);
    EXPECT_EQ(v.Rows, 2500);
    EXPECT_TRUE(v.CountProblem.empty()) << v.CountProblem;
    if (!c.Differs) {
      EXPECT_EQ(v.Summary(), "Verified: 2500 rows equal");
      EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Success);
      continue;
    }
    EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Partly);
    ASSERT_EQ(v.Differences, 1);
    const TVerifyDifference& d = v.First[0];
    EXPECT_EQ(d.RowKey, "rowid 1234");
    EXPECT_EQ(d.Column, "t");
    EXPECT_EQ(d.SentValue + " (" + d.SentClass + ")", "'text 1234' (text)");
    EXPECT_EQ(d.StoredValue + " (" + d.StoredClass + ")", "'changed' (text)");
    EXPECT_EQ(d.Cause, "a trigger");
    std::filesystem::remove(v.File);
  }
}

// The copy inside SQLite digests each value where the program sees it: a
// value the rules change, in the function that changes it, also where the
// statement sends the column's other values as they are (the row function
// noted the value as it came before). A trigger that puts back what the
// source held is therefore found: in batches, where the quick statement
// meets the value and the typed one sends it, and in the rowid ranges of one
// transaction. The other batches are proved equal by their digests alone.
TEST_F(VerifyTest, AValueTheRulesChangeIsDigestedAsSentByTheCopyInsideSqlite) {
  SourceSql("create table src (id integer primary key, i integer, t text);"
            "insert into src select x, x, 'text ' || x from (with recursive c(x) as (select 1 "
            "union all select x + 1 from c where x < 400) select x from c);"
            "update src set i = '(42)' where id = 250");
  for (const int perTransaction : {50, 1000000}) {
    SCOPED_TRACE(perTransaction);
    SetRowsPerTransaction(perTransaction);
    TargetSql("drop table if exists dst; create table dst (id integer primary key, i integer, "
              "t text); create trigger back after insert on dst when new.id = 250 begin "
              "update dst set i = '(42)' where id = new.id; end");
    Sink.Clear();
    const TRun run = Run(Session("Append", true));
    EXPECT_EQ(run.DirectRows, 400);
    const std::string log = LogText();
    EXPECT_THAT(log, HasSubstr("tabulo_sent("));
    if (perTransaction == 50) {
      EXPECT_THAT(log, HasSubstr("values of mixed types"));
    }
    size_t compared = 0;
    for (size_t at = log.find("compared row by row"); at != std::string::npos;
         at = log.find("compared row by row", at + 1))
      ++compared;
    EXPECT_EQ(compared, 1u);
    const TVerifyOutcome& v = Outcome(run);
    ASSERT_TRUE(v.Done);
    EXPECT_EQ(v.Rows, 400);
    ASSERT_EQ(v.Differences, 1) << v.Summary();
    const TVerifyDifference& d = v.First[0];
    EXPECT_EQ(d.RowKey, "rowid 250");
    EXPECT_EQ(d.Column, "i");
    EXPECT_EQ(d.SentValue + " (" + d.SentClass + ")", "42 (integer)");
    EXPECT_EQ(d.StoredValue + " (" + d.StoredClass + ")", "'(42)' (text)");
    EXPECT_EQ(d.Cause, "a trigger");
    EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Partly);
    std::filesystem::remove(v.File);
  }
}

TEST_F(VerifyTest, TheCountsTellARowTheTableDroppedOrLost) {
  // A trigger that deletes a row right after its insert: the statement
  // stored the row (its change count says so), yet the row is not there.
  // (A row the table ignores outright is the writer's reject, not this.)
  SourceSql("create table src (id integer primary key, v text);"
            "insert into src values (1, 'a'), (2, 'skip'), (3, 'c')");
  TargetSql("create table dst (id integer primary key, v text);"
            "create trigger drop_it after insert on dst when new.v = 'skip' begin "
            "delete from dst where id = new.id; end");
  const TRun run = RunRowByRow(Session("Append", true));
  const TVerifyOutcome& v = Outcome(run);
  ASSERT_TRUE(v.Done);
  EXPECT_THAT(v.CountProblem, HasSubstr("the table grew by 2 rows, but 3 rows were stored"));
  EXPECT_EQ(run.Result.Items[0].Status, TItemStatus::Partly);
}

}  // namespace

