// Tables-to-tables runs whose items are smaller than a batch share
// transactions: the rows of all items end up stored with few commits, a
// failing item takes only its own rows back, and rows lost with a failed
// transaction are reported as failed items, never as copied ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "UAppConfig.h"
#include "UConvertItem.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UOutputer.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniDBWriter.h"
#include "UUniQuery.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class CarriedTransactionTest : public RunFixture {
 protected:
  // Source tables named by `tables`, each with `rows` rows (id 1..rows).
  void MakeTables(const std::vector<std::string>& tables, int rows) {
    for (const auto& t : tables)
      SourceSql("create table " + t + " (id integer, v text); insert into " + t +
                " with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                IntToStr(rows) + ") select x, 'v' || x from c");
  }
  std::string TableSession(const std::vector<std::string>& tables,
                           const std::string& loadType = "Append") {
    std::string selected, maps;
    for (const auto& t : tables) {
      selected += (selected.empty() ? "" : ",") + t;
      maps += (maps.empty() ? "" : "|") + std::string("-1;") + t + ";To Be Created";
    }
    return WriteSession("set.ula", "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\n"
                                   "DestType=TableSet\r\nSelectedItems=" +
                                       selected + "\r\nLoadType=" + loadType +
                                       "\r\nTableMaps=" + maps + "\r\n");
  }
  // Asks both connections to stop, as the window's Stop button does, at
  // the first progress check of the second item while a statement of the
  // target that begins with `verb` writes; counts the checks after it.
  void StopDuringASecondItemWrite(const std::string& verb) {
    Executor.OnItemEnd = [this](int index) {
      if (index == 0) FArmed = true;
    };
    TUniConnection& source = Source->GetConnection();
    TUniConnection& target = Target->GetConnection();
    target.SetProgressWatch([this, verb, &source, &target] {
      if (FStopped) ++ChecksAfterStop;
      if (!FArmed || FStopped) return;
      for (sqlite3_stmt* s = sqlite3_next_stmt(target.Handle(), nullptr); s;
           s = sqlite3_next_stmt(target.Handle(), s))
        if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s) &&
            StartsText(verb, Trim(sqlite3_sql(s)))) {
          FStopped = true;
          Executor.Stop();
          source.RequestStop();
          target.RequestStop();
          return;
        }
    });
  }
  void EndStop() {
    Target->GetConnection().SetProgressWatch(nullptr);
    Source->GetConnection().ClearStopRequest();
    Target->GetConnection().ClearStopRequest();
    Executor.OnItemEnd = nullptr;
  }
  bool Run(const std::string& file) {
    Session = Factory->CreateSessionFromFile(file);
    Outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    Executor.SetSession(Session.get());
    Executor.SetOutputer(Outputer.get());
    const bool ok = Executor.Execute();
    Result = Executor.LastResult();
    return ok;
  }
  TUniDBWriter* Writer() {
    auto* session = dynamic_cast<TConvertSession*>(Session.get());
    return session ? dynamic_cast<TUniDBWriter*>(session->ConvertItem().DataWriter()) : nullptr;
  }
  std::string Log() const { return tabulo::test::ReadFile(Dir.File("run.log")); }
  // The target as another program sees it: only committed rows.
  std::string Committed(const std::string& sql) {
    TUniConnection other;
    other.SetDatabase(Dir.File("target.db"));
    other.Connect();
    TUniQuery q(&other);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? "" : q.AsString(0);
  }

  TConvertSessionExecutor Executor;
  std::unique_ptr<TTaskSession> Session;
  std::unique_ptr<TOutputer> Outputer;
  TConvertRunResult Result;
  int ChecksAfterStop = 0;

 private:
  bool FArmed = false;
  bool FStopped = false;
};

TEST_F(CarriedTransactionTest, SmallItemsShareCommitsAndEveryRowIsStoredAtTheEnd) {
  // Interval and commits for 5 tables of 300 rows: items end at 300, 600,
  // 900 ... rows, and a commit follows once the open transaction holds the
  // interval; the end of the run commits what is left (at 100: 15 batches
  // inside the items, then the transaction left open after the last one).
  struct Case {
    int Interval;
    int Commits;
  } cases[] = {{1000000, 1}, {600, 3}, {100, 16}};
  const std::vector<std::string> tables{"a", "b", "c", "d", "e"};
  MakeTables(tables, 300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Interval);
    for (const auto& t : tables) TargetSql("drop table if exists " + t);
    SetRowsPerTransaction(c.Interval);
    EXPECT_TRUE(Run(TableSession(tables)));
    ASSERT_NE(Writer(), nullptr);
    EXPECT_EQ(Writer()->Commits(), c.Commits);
    EXPECT_FALSE(Target->GetConnection().InTransaction());
    EXPECT_EQ(Result.TotalRows, 1500);
    EXPECT_EQ(Result.Succeeded, 5);
    for (const auto& t : tables) EXPECT_EQ(Committed("select count(*) from " + t), "300") << t;
    Session.reset();
  }
}

TEST_F(CarriedTransactionTest, AFailingItemTakesBackOnlyItsOwnRows) {
  SetRowsPerTransaction(1000000);
  MakeTables({"a", "c"}, 200);
  // Reading b fails at its 150th row, after rows of it were written.
  SourceSql(
      "create table b0 (id integer); insert into b0 with recursive c(x) as (select 1 union all "
      "select x + 1 from c where x < 200) select x from c; create view b as select case when id "
      "< 150 then id else abs(-9223372036854775807 - 1) end as id, 'v' as v from b0");
  TargetSql("create table b (id integer, v text)");
  EXPECT_FALSE(Run(TableSession({"a", "b", "c"})));
  EXPECT_EQ(Result.Succeeded, 2);
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Result.TotalRows, 400);
  EXPECT_EQ(Committed("select count(*) from a"), "200");
  EXPECT_EQ(Committed("select count(*) from b"), "0");
  EXPECT_EQ(Committed("select count(*) from c"), "200");
  EXPECT_THAT(Log(), HasSubstr("GridDataConverter.Execute Exception"));
}

TEST_F(CarriedTransactionTest, RowsLostWithTheTransactionMakeTheirItemsFailed) {
  SetRowsPerTransaction(1000000);
  MakeTables({"a", "b"}, 20);
  MakeTables({"big"}, 20000);
  TargetSql(
      "create table a (id integer, v text); create table b (id integer, v text); "
      "create table big (id integer, v text)");
  // The file may not grow past a few pages: "big" fills it while a and b
  // wait uncommitted in the same transaction.
  const std::string pages = Rows(*Target, "pragma page_count").front();
  TargetSql("pragma max_page_count = " + IntToStr(std::stoi(pages) + 8));
  EXPECT_FALSE(Run(TableSession({"a", "b", "big"})));
  EXPECT_EQ(Result.Succeeded, 0);
  EXPECT_EQ(Result.Failed, 3);
  EXPECT_EQ(Result.TotalRows, 0);
  EXPECT_EQ(Committed("select count(*) from a"), "0");
  EXPECT_EQ(Committed("select count(*) from b"), "0");
  EXPECT_EQ(Committed("pragma integrity_check"), "ok");
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("20 rows are not stored."));
  EXPECT_THAT(log, HasSubstr("Total Convert Records: 0"));
  EXPECT_THAT(log, HasSubstr("Failed (partly) 3 tables"));
}

// An item whose own batches were committed loses only the rows that
// waited in the lost transaction; the committed ones stay and are counted.
TEST_F(CarriedTransactionTest, ALostTransactionTakesOnlyTheRowsThatWaitedInIt) {
  SetRowsPerTransaction(10);
  MakeTables({"a"}, 25);
  SourceSql(
      "create table big (id integer, v text); insert into big values (1, "
      "hex(randomblob(30000)))");
  TargetSql("create table a (id integer, v text); create table big (id integer, v text)");
  // big's one row needs more pages than the file may grow by: it fails
  // while a's last 5 rows wait uncommitted.
  const std::string pages = Rows(*Target, "pragma page_count").front();
  TargetSql("pragma max_page_count = " + IntToStr(std::stoi(pages) + 8));
  EXPECT_FALSE(Run(TableSession({"a", "big"})));
  EXPECT_EQ(Result.Failed, 2);
  EXPECT_EQ(Committed("select count(*) from a"), "20");
  EXPECT_EQ(Result.TotalRows, 20);
  EXPECT_EQ(Committed("pragma integrity_check"), "ok");
  EXPECT_THAT(Log(), HasSubstr("5 rows are not stored; 20 rows committed before stay in the "
                               "target"));
}

// A stop while a later item runs: what the run reports is what the target
// holds, in one table for all items as in one table per item, whether the
// stop ends the third item's setup or its rows.
TEST_F(CarriedTransactionTest, AStopDuringALaterItemReportsWhatTheTargetHolds) {
  MakeTables({"part_a", "part_b"}, 150);
  // slow: its first row takes a long sort over many steps, which the stop
  // ends; rows: rows come at once, and the stop ends the item among them.
  const std::string steps =
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 50000000) ";
  SourceSql("create view slow as select x as id, 'v' as v from (" + steps +
            "select x from c order by x desc)");
  SourceSql("create view rows as select x as id, 'v' as v from (" + steps + "select x from c)");
  struct Case {
    const char* Name;
    int Interval;
    bool OneTable;
  } cases[] = {{"one table, one transaction", 1000000, true},
               {"one table, batches of 100", 100, true},
               {"tables, one transaction", 1000000, false},
               {"tables, batches of 100", 100, false}};
  for (const std::string third : {"slow", "rows"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(third + ", " + c.Name);
      for (const std::string t : {"parts", "part_a", "part_b", "slow", "rows"})
        TargetSql("drop table if exists " + t);
      TargetSql("create table parts (id integer, v text)");
      SetRowsPerTransaction(c.Interval);
      std::remove(Dir.File("run.log").c_str());
      const std::string file =
          c.OneTable ? WriteSession("sim.uls",
                                    "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
                                    "DestType=Table\r\nSelectedItems=part_a,part_b," +
                                        third + "\r\nDestTable=parts\r\nLoadType=0\r\n")
                     : TableSession({"part_a", "part_b", third});
      // The stop comes as the window's Stop button gives it, from a
      // progress check while the third item runs (for "rows" after a while).
      int checks = -1;
      Executor.OnItemEnd = [&checks](int index) {
        if (index == 1) checks = 0;
      };
      TUniConnection& source = Source->GetConnection();
      TUniConnection& target = Target->GetConnection();
      const int stopAt = third == "slow" ? 1 : 50;
      auto watch = [&] {
        if (checks < 0 || ++checks < stopAt) return;
        checks = -1;
        Executor.Stop();
        source.RequestStop();
        target.RequestStop();
      };
      source.SetProgressWatch(watch);
      target.SetProgressWatch(watch);
      Run(file);
      source.SetProgressWatch(nullptr);
      target.SetProgressWatch(nullptr);
      source.ClearStopRequest();
      target.ClearStopRequest();
      Executor.OnItemEnd = nullptr;
      EXPECT_TRUE(Result.Stopped);
      // The stop ends the third item among its rows after it started, or
      // in its setup before it started.
      EXPECT_EQ(Result.Started, third == "rows" ? 3 : 2);
      TRowCount held = 0;
      for (const std::string& t : std::vector<std::string>{"parts", "part_a", "part_b", third})
        if (Committed("select count(*) from sqlite_master where name = '" + t + "'") == "1")
          held += std::stoll(Committed("select count(*) from " + t));
      EXPECT_EQ(Result.TotalRows, held);
      EXPECT_THAT(Log(), HasSubstr("Total Convert Records: " + IntToStr(held)));
      TRowCount reported = 0;
      for (const TItemResult& r : Result.Items) {
        reported += r.Rows;
        // The earlier items' rows are kept.
        if (r.Index < 2) {
          EXPECT_EQ(r.Status, TItemStatus::Success) << r.Name;
          EXPECT_EQ(r.Rows, 150) << r.Name;
        } else {
          EXPECT_NE(r.Status, TItemStatus::Success) << r.Name;
        }
      }
      EXPECT_EQ(reported, held);
      EXPECT_THAT(Log(), HasSubstr("Succeeded 2 tables"));
      EXPECT_EQ(Committed("pragma integrity_check"), "ok");
      Session.reset();
      Outputer.reset();
    }
  }
}

// A large table copied inside SQLite behind rows of an earlier item in one
// transaction: a stop ends it after one batch, the earlier rows are kept,
// and the run reports what the target holds.
TEST_F(CarriedTransactionTest, AStopEndsALargeTableCopiedInsideSqliteBehindEarlierRows) {
  SetRowsPerTransaction(1000000);
  MakeTables({"part_a"}, 150);
  MakeTables({"big"}, 200000);
  StopDuringASecondItemWrite("insert");
  Run(TableSession({"part_a", "big"}));
  EndStop();
  EXPECT_TRUE(Result.Stopped);
  EXPECT_EQ(Committed("select count(*) from part_a"), "150");
  const TRowCount big = std::stoll(Committed("select count(*) from big"));
  EXPECT_LT(big, 200000);
  EXPECT_EQ(Result.TotalRows, 150 + big);
  EXPECT_THAT(Log(), HasSubstr("Total Convert Records: " + IntToStr(150 + big)));
  EXPECT_EQ(Committed("pragma integrity_check"), "ok");
}

// A Replace whose delete works row by row (a trigger) behind rows of an
// earlier item: a stop ends the delete within a step, the table keeps its
// rows, and the earlier item's rows are kept.
TEST_F(CarriedTransactionTest, AStopEndsAReplacesRowByRowDeleteBehindEarlierRows) {
  SetRowsPerTransaction(1000000);
  MakeTables({"part_a", "big"}, 150);
  TargetSql(
      "create table part_a (id integer, v text); create table big (id integer, v text); "
      "create table gone (id integer); create trigger big_gone after delete on big begin "
      "insert into gone values (old.id); end; insert into big with recursive c(x) as (select 1 "
      "union all select x + 1 from c where x < 200000) select x, 'old' from c");
  StopDuringASecondItemWrite("delete");
  Run(TableSession({"part_a", "big"}, "Replace"));
  EndStop();
  EXPECT_TRUE(Result.Stopped);
  EXPECT_EQ(Committed("select count(*) from part_a"), "150");
  EXPECT_EQ(Committed("select count(*) from big where v = 'old'"), "200000");
  EXPECT_EQ(Committed("select count(*) from gone"), "0");
  EXPECT_EQ(Result.TotalRows, 150);
  // The whole delete would take about 200000 rows x 40 steps / 1000
  // steps per check; one step of it a twentieth of that.
  EXPECT_LT(ChecksAfterStop, 1000);
  EXPECT_EQ(Committed("pragma integrity_check"), "ok");
}

// Several tables into one table share one write run: an item failing
// among its rows takes back its rows not yet committed, and the run reports
// what the target holds, whether the items share one transaction or batches
// committed some of the failing item's rows.
TEST_F(CarriedTransactionTest, AFailingItemOfSeveralIntoOneTableTakesBackItsUncommittedRows) {
  MakeTables({"part_a", "part_c"}, 200);
  // Reading part_b fails at its 150th row.
  SourceSql(
      "create table b0 (id integer); insert into b0 with recursive c(x) as (select 1 union all "
      "select x + 1 from c where x < 200) select x from c; create view part_b as select case "
      "when id < 150 then id else abs(-9223372036854775807 - 1) end as id, 'v' as v from b0");
  struct Case {
    int Interval;
    TRowCount KeptOfB;
  } cases[] = {{1000000, 0}, {1000, 0}, {100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Interval);
    TargetSql("drop table if exists parts; create table parts (id integer, v text)");
    SetRowsPerTransaction(c.Interval);
    std::remove(Dir.File("run.log").c_str());
    EXPECT_FALSE(Run(WriteSession("sim.uls",
                                  "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
                                  "DestType=Table\r\nSelectedItems=part_a,part_b,part_c\r\n"
                                  "DestTable=parts\r\nLoadType=0\r\n")));
    const TRowCount held = std::stoll(Committed("select count(*) from parts"));
    EXPECT_EQ(held, 400 + c.KeptOfB);
    EXPECT_EQ(Result.TotalRows, held);
    EXPECT_EQ(Result.Succeeded, 2);
    EXPECT_EQ(Result.Failed, 1);
    for (const TItemResult& r : Result.Items)
      EXPECT_EQ(r.Rows, r.Status == TItemStatus::Failed ? c.KeptOfB : 200) << r.Name;
    EXPECT_THAT(Log(), HasSubstr("Total Convert Records: " + IntToStr(held)));
    if (c.KeptOfB > 0) {
      EXPECT_THAT(Log(), HasSubstr("part_b: 100 rows committed before the failure stay in the "
                                   "target"));
    }
    EXPECT_EQ(Committed("pragma integrity_check"), "ok");
    Session.reset();
    Outputer.reset();
  }
}

// The delete in steps behind earlier rows takes what one delete takes: a
// column named "rowid" does not hide the rowid, and the rows a trigger adds
// while the delete runs stay, as they do with one statement.
TEST_F(CarriedTransactionTest, AReplacesDeleteInStepsTakesTheRowsOneDeleteTakes) {
  SetRowsPerTransaction(1000000);
  MakeTables({"part_a"}, 150);
  SourceSql(
      "create table big (id integer, v text, \"rowid\" text); insert into big (id, v) with "
      "recursive c(x) as (select 1 union all select x + 1 from c where x < 150) select x, 'new' "
      "from c");
  TargetSql(
      "create table part_a (id integer, v text); create table big (id integer, v text, "
      "\"rowid\" text); create trigger big_again after delete on big when old.v = 'old' begin "
      "insert into big (id, v) values (old.id, 'again'); end; insert into big (id, v) with "
      "recursive c(x) as (select 1 union all select x + 1 from c where x < 25000) select x, "
      "'old' from c");
  EXPECT_TRUE(Run(TableSession({"part_a", "big"}, "Replace")));
  EXPECT_EQ(Committed("select count(*) from part_a"), "150");
  EXPECT_EQ(Committed("select count(*) from big where v = 'old'"), "0");
  EXPECT_EQ(Committed("select count(*) from big where v = 'again'"), "25000");
  EXPECT_EQ(Committed("select count(*) from big where v = 'new'"), "150");
}

TEST_F(CarriedTransactionTest, ConfiguredJournalModeHoldsForTheRunOnly) {
  SetRowsPerTransaction(1000, "WAL");
  MakeTables({"a", "b"}, 10);
  EXPECT_TRUE(Run(TableSession({"a", "b"})));
  EXPECT_EQ(Committed("select count(*) from b"), "10");
  EXPECT_EQ(Target->GetConnection().JournalMode(), "delete");
  EXPECT_EQ(Committed("pragma journal_mode"), "delete");
}

}  // namespace
