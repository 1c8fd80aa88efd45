// A plan runs every rule of the copy and keeps nothing: its counts are the
// counts of the run that follows on the same files, its census is what
// typeof() tells of the source, and the target file keeps every byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../RegionalSettingsScope.h"
#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UConvertStatus.h"
#include "UGridDataConverter.h"
#include "UOutputer.h"
#include "UStrUtils.h"

using ::testing::HasSubstr;

namespace {

// Runs one session file either as a plan or as a real copy, and reads the target's raw bytes so a
// test can show that a plan left the file unchanged.
class PlanTest : public RunFixture {
 protected:
  struct TRun {
    bool Ok = false;
    TConvertRunResult Result;
    TRowCount Errors = 0;
    std::string Log;
  };

  // Source rows that meet every rule: dates in several notations, numbers
  // as text, values the target refuses by type, NOT NULL, CHECK and
  // UNIQUE, NULLs and blobs.
  void MakeSource() {
    // Columns d, n and b have no declared type, so SQLite stores each value in the class it was
    // given, and the census sees mixed classes.
    SourceSql("create table src (id integer primary key, d, n, v text, u text, b)");
    SourceSql(
        "insert into src values "
        "(1, '17.11.2005', '3.5', 'a', 'u1', x'00ff'),"
        "(2, '2005-11-17', '(42)', 'b', 'u2', NULL),"
        "(3, '4/5/85 9:05:03 PM', 'abc', 'c', 'u3', NULL),"
        "(4, NULL, '-7', 'd', 'u4', NULL),"
        "(5, '1.2.2003', '1e3', NULL, 'u5', NULL),"
        "(6, '1.2.2003', 12, 'f', 'u1', NULL),"
        "(7, '', 'N/A', 'g', 'u7', x'01'),"
        "(8, 20.5, 4.25, 'h', NULL, 'text in a blob column'),"
        "(9, '2009-02-22', '', 'i', 'u9', 7)");
  }
  // The target refuses by type (n real), by CHECK (n not negative), by NOT NULL (v) and by UNIQUE
  // (u); withRows adds ids 1 and 2, which match source rows, and id 50, which matches none.
  void MakeTarget(bool withRows) {
    TargetSql(
        "drop table if exists dst; create table dst (id integer primary key, d datetime, "
        "n real check (n is null or n >= 0), v text not null, u text unique, b blob)");
    if (withRows) TargetSql("insert into dst values (1, NULL, 1, 'x', 'u1', NULL), "
                            "(2, NULL, 2, 'y', 'u2', NULL), (50, NULL, 3, 'z', 'z', NULL)");
  }
  // UpdateKey=id is what Upsert matches on, and d is read with "detect per record".
  std::string Session(const std::string& loadType) {
    return WriteSession("plan.uld",
                        "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                        "SourceTable=src\r\nDestTable=dst\r\nLoadType=" +
                            loadType +
                            "\r\nUpdateKey=id\r\nErrorsToAllow=0\r\n"
                            "DestFields=id;integer;;|d;datetime;detect per record;|n;real;;|"
                            "v;text;;|u;text;;|b;blob;;\r\n");
  }
  TRun Run(const std::string& file, bool planning) {
    TRun run;
    auto session = Factory->CreateSessionFromFile(file);
    auto outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    TConvertSessionExecutor executor;
    executor.SetPlanning(planning);
    executor.SetSession(session.get());
    executor.SetOutputer(outputer.get());
    // Execute's return value is kept, so a test can check that the run as a whole succeeded.
    run.Ok = executor.Execute();
    run.Result = executor.LastResult();
    run.Errors = executor.Converter().Status().ErrorCount;
    // The outputer is destroyed before the log is read, ending its use of the file; the log is
    // then removed so the next Run in the same test starts with a fresh one.
    outputer.reset();
    run.Log = tabulo::test::ReadFile(Dir.File("run.log"));
    std::remove(Dir.File("run.log").c_str());
    return run;
  }
  // Reads the whole target database file, for a byte-for-byte comparison before and after a plan.
  std::string TargetBytes() const {
    return tabulo::test::ReadFile(Target->GetConnection().Database());
  }
  TRowCount TargetCount() {
    return std::stoll(TargetRows("select count(*) from dst").front());
  }
};

// Finds a plan column by name and throws if there is none, so a missing column fails the test.
const TColumnPlan& Column(const TCopyPlan& plan, const std::string& name) {
  for (const TColumnPlan& c : plan.Columns)
    if (c.Name == name) return c;
  throw std::runtime_error("no column " + name);
}

}  // namespace

TEST_F(PlanTest, AppendPlanCountsWhatTheRunThenDoesAndLeavesTheTargetAsItWas) {
  const RegionalSettingsScope english(EnglishSettings());
  MakeSource();
  MakeTarget(false);
  const std::string file = Session("Append");
  const std::string before = TargetBytes();
  const TRun plan = Run(file, true);
  EXPECT_EQ(TargetBytes(), before);
  EXPECT_TRUE(plan.Result.Planned);
  ASSERT_EQ(plan.Result.Items.size(), 1u);
  const TCopyPlan& p = plan.Result.Items[0].Plan;
  ASSERT_TRUE(p.Done());
  EXPECT_THAT(plan.Log, HasSubstr("Plan only: nothing was written to the target."));

  const TRun run = Run(file, false);
  ASSERT_EQ(run.Result.Items.size(), 1u);
  // Of the 9 source rows, 4 are refused and 5 are written, and the plan must foresee each of these
  // counts.
  EXPECT_EQ(p.Rows, run.Result.Items[0].Rows);
  EXPECT_EQ(p.RowsRejected, run.Errors);
  EXPECT_EQ(p.Rows, TargetCount());
  EXPECT_EQ(p.RowsInsert, p.Rows);
  // 'abc' is no number, -7 fails the CHECK, a NULL v the NOT NULL, the
  // second u1 the UNIQUE.
  EXPECT_EQ(p.RowsRejected, 4);
  ASSERT_EQ(p.RejectedRows.size(), 4u);
  EXPECT_THAT(p.RejectedRows[0].Reason, HasSubstr("abc"));
  // A rejected row is kept as a quoted, comma-separated line of its source values, with the NULL
  // blob as an empty field.
  EXPECT_EQ(p.RejectedRows[0].Line, "\"3\",\"4/5/85 9:05:03 PM\",\"abc\",\"c\",\"u3\",\"\"");
  EXPECT_THAT(p.RejectedRows[1].Reason, HasSubstr("CHECK constraint failed"));
  EXPECT_THAT(p.RejectedRows[2].Reason, HasSubstr("NOT NULL constraint failed: dst.v"));
  EXPECT_THAT(p.RejectedRows[3].Reason, HasSubstr("UNIQUE constraint failed: dst.u"));
  EXPECT_EQ(Column(p, "v").Rejected, 1);
  EXPECT_EQ(Column(p, "u").Rejected, 1);

  // The census is what typeof() tells of every source value.
  for (const TColumnPlan& c : p.Columns) {
    // Counts each storage class by typeof(), in the order null, integer, real, text, blob, which
    // is the order of Classes.
    const auto rows = SourceRows("select sum(typeof(" + c.Name + ") = 'null'), sum(typeof(" +
                                 c.Name + ") = 'integer'), sum(typeof(" + c.Name +
                                 ") = 'real'), sum(typeof(" + c.Name + ") = 'text'), sum(typeof(" +
                                 c.Name + ") = 'blob') from src");
    const std::string census = IntToStr(c.Classes[0]) + "|" + IntToStr(c.Classes[1]) + "|" +
                               IntToStr(c.Classes[2]) + "|" + IntToStr(c.Classes[3]) + "|" +
                               IntToStr(c.Classes[4]);
    EXPECT_EQ(census, rows.front()) << c.Name;
  }

  // The number texts become numbers, "N/A" NULL; an empty text stays one.
  const TColumnPlan& n = Column(p, "n");
  EXPECT_EQ(n.ToNull, 1);
  EXPECT_EQ(n.Rejected, 1);
  EXPECT_EQ(n.Format(), "nfNormal");
  bool sawBrackets = false;
  // The bracketed text "(42)" must turn into the integer 42.
  for (const TPlanExample& e : n.Examples) sawBrackets |= e.From == "(42)" && e.To == "42 (integer)";
  EXPECT_TRUE(sawBrackets);
  // The dates of several notations are rewritten, each counted by its own.
  const TColumnPlan& d = Column(p, "d");
  EXPECT_GE(d.Formats.size(), 2u);
  EXPECT_GE(d.Converted, 2);
  bool sawDate = false;
  for (const TPlanExample& e : d.Examples)
    sawDate |= e.From == "17.11.2005" && e.To.rfind("2005-11-17", 0) == 0;
  EXPECT_TRUE(sawDate);
}

TEST_F(PlanTest, UpsertPlanSplitsInsertsFromUpdatesAsTheRunDoes) {
  const RegionalSettingsScope english(EnglishSettings());
  MakeSource();
  MakeTarget(true);
  const std::string file = Session("Upsert");
  const std::string before = TargetBytes();
  const TRowCount countBefore = TargetCount();
  const TRun plan = Run(file, true);
  EXPECT_EQ(TargetBytes(), before);
  const TCopyPlan& p = plan.Result.Items.at(0).Plan;
  ASSERT_TRUE(p.Done());

  const TRun run = Run(file, false);
  EXPECT_EQ(p.Rows, run.Result.Items.at(0).Rows);
  EXPECT_EQ(p.RowsRejected, run.Errors);
  // The plan's inserts must equal how much the real run grew the target.
  EXPECT_EQ(p.RowsInsert, TargetCount() - countBefore);
  // Rows 1 and 2 are in the target; of the others, 3 to 6 are refused.
  EXPECT_EQ(p.RowsUpdate, 2);
  // Rows counts both updates and inserts, so inserts are Rows less the 2 updates.
  EXPECT_EQ(p.RowsInsert, p.Rows - 2);
  EXPECT_EQ(p.RowsUnmatched, 0);
}

TEST_F(PlanTest, PlanMakesNoTableToBeCreatedAndWritesNoBadFile) {
  SourceSql("create table t1 (id integer primary key, name text not null)");
  SourceSql("insert into t1 values (1, 'one'), (2, 'two')");
  // Gives the target a schema that is unrelated to the copied table.
  TargetSql("create table keep (a)");
  const std::string file =
      WriteSession("set.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=t1\r\nLoadType=Append\r\nTableMaps=-1;t1;To Be Created\r\n");
  const std::string before = TargetBytes();
  const TRun plan = Run(file, true);
  EXPECT_TRUE(plan.Ok) << plan.Log;
  EXPECT_EQ(TargetBytes(), before);
  EXPECT_EQ(plan.Result.Items.at(0).Plan.Rows, 2);
  // The plan must not create the table that its mapping says is "To Be Created".
  EXPECT_TRUE(TargetRows("select name from sqlite_master where name = 't1'").empty());
  // delete is SQLite's default journal mode, so planning left the file in that mode.
  EXPECT_EQ(TargetRows("pragma journal_mode").front(), "delete");
  // The target takes a real run afterwards.
  EXPECT_TRUE(Run(file, false).Ok);
  EXPECT_EQ(TargetRows("select count(*) from t1").front(), "2");
}
