// Session files of the four kinds, written by hand, loaded through the
// session object factory and run through the executor on real SQLite
// files: target rows, log lines, status words and summary counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "UAppFolders.h"
#include "UAppStores.h"
#include "UBatchOutputer.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UConvertTypeOptions.h"
#include "ULogConvertOutputer.h"
#include "UNToNItemMapOptions.h"
#include "UStrUtils.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Records the batch outputer calls as text lines.
class RecordingBatchOutputer : public TBatchOutputer {
 public:
  // Each override appends one text line, so a test can compare the whole call order with
  // ElementsAre. Status words come from ItemStatusWord, and counts are written with IntToStr.
  void SelectItem(const std::string& n) override { Calls.push_back("select " + n); }
  void SetItemStatus(TItemStatus s) override {
    Calls.push_back("status " + std::string(ItemStatusWord(s)));
  }
  void SetItemRows(TRowCount c) override { Calls.push_back("rows " + IntToStr(c)); }
  void SetItemDest(const std::string& n) override { Calls.push_back("dest " + n); }
  void ClearResults() override { Calls.push_back("clear"); }
  void SetItemCount(int n) override { Calls.push_back("count " + IntToStr(n)); }
  void Finish(TRowCount t) override { Calls.push_back("finish " + IntToStr(t)); }
  // The recorded lines, in the order the executor made the calls.
  std::vector<std::string> Calls;
};

// The messages of a log file without their timestamps.
std::vector<std::string> LogLines(const std::string& file) {
  // The log is split on CRLF. Each line loses everything up to and including its first "] ", and a
  // line without "] " is kept whole. For example, "[t] Start Convert\r\nEnd\r\n" gives "Start
  // Convert" and "End".
  std::vector<std::string> lines;
  const std::string text = tabulo::test::ReadFile(file);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    const size_t close = line.find("] ");
    lines.push_back(close == std::string::npos ? line : line.substr(close + 2));
    // Skips the CRLF. At a last line without CRLF, end is text.size(), so pos passes the size and
    // the loop ends. When the text ends with CRLF, pos lands exactly on the size, so no empty
    // trailing line is added.
    pos = end + 2;
  }
  return lines;
}

class SessionRunTest : public RunFixture {
 protected:
  // Loads the file through the factory and runs it with a log outputer.
  bool Run(const std::string& sessionFile, TBatchOutputer* batch = nullptr) {
    // The loaded session and the outputer are kept as members, not locals. Later steps of a test
    // can then inspect the session or run it again with the same log.
    Session = Factory->CreateSessionFromFile(sessionFile);
    auto executor = Factory->CreateSessionExecutor();
    Outputer = Factory->CreateOutputer(sessionFile, LogFile());
    executor->SetSession(Session.get());
    executor->SetOutputer(Outputer.get());
    // SetBatchOutputer and LastResult exist only on TConvertSessionExecutor, so the generic
    // executor from the factory is cast to reach them.
    auto* convert = dynamic_cast<TConvertSessionExecutor*>(executor.get());
    EXPECT_NE(convert, nullptr);
    if (batch) convert->SetBatchOutputer(batch);
    const bool ok = executor->Execute();
    // The result is copied after Execute, so Result describes this run even when Execute returns
    // false.
    Result = convert->LastResult();
    return ok;
  }
  std::string LogFile() const { return Dir.File("run.log"); }
  std::vector<std::string> Lines() const { return LogLines(LogFile()); }

  std::unique_ptr<TTaskSession> Session;
  std::unique_ptr<TOutputer> Outputer;
  TConvertRunResult Result;
};

TEST_F(SessionRunTest, TableToTableCopiesRowsAndReportsOneItemWithoutSummary) {
  SourceSql("create table people (id integer, name text)");
  SourceSql("insert into people values (1, 'Ann'), (2, 'Bob'), (3, NULL)");
  TargetSql("create table folk (id integer, name text)");
  const std::string file = WriteSession("copy.uld",
                                        "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                        "DestType=Table\r\nSourceTable=people\r\nDestTable=folk\r\n"
                                        "LoadType=0\r\nDestFields=\r\nErrorsToAllow=50\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_THAT(TargetRows("select id, name from folk order by id"),
              ElementsAre("1|Ann", "2|Bob", "3|<null>"));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "Start Convert");
  // A per-item progress line reports the item's record count and then its elapsed time, which
  // varies, so only its start is compared.
  EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("3 records    Elapsed: ")));
  // The next-to-last line is the run's record total. This single-table session writes no per-set
  // summary after "End Convert".
  EXPECT_EQ(lines[lines.size() - 2], "Total Convert Records: 3");
  EXPECT_EQ(lines.back(), "End Convert");
  EXPECT_THAT(tabulo::test::ReadFile(LogFile()), Not(HasSubstr("Succeeded ")));
  EXPECT_EQ(Result.ItemCount, 1);
  EXPECT_EQ(Result.Succeeded, 1);
  EXPECT_EQ(Result.TotalRows, 3);
  // The engine's step lines are part of the run's log.
  EXPECT_THAT(LogText(), HasSubstr("SourceOptions.PrepareConvert"));
  EXPECT_THAT(LogText(), HasSubstr("DestOptions.DataWriter"));
}

TEST_F(SessionRunTest, QueryToTableRunsTheQueryTextWithoutItsFinalSemicolon) {
  SourceSql("create table t (a integer, b text)");
  SourceSql("insert into t values (1, 'x'), (2, 'y'), (3, 'z')");
  TargetSql("create table d (a integer, b text)");
  // The Sql value ends in " ;  ". The final semicolon and the spaces around it must be removed
  // before the text runs, and the where clause leaves rows 2 and 3.
  const std::string file =
      WriteSession("q.ulq",
                   "ConvertType=QueryToTable\r\nSourceType=Query\r\n"
                   "DestType=Table\r\nSql=select a, b from t where a > 1 ;  \r\n"
                   "DestTable=d\r\nLoadType=0\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_THAT(TargetRows("select a, b from d order by a"), ElementsAre("2|y", "3|z"));
  EXPECT_EQ(Result.TotalRows, 2);
}

TEST_F(SessionRunTest, SessionWithoutKindKeysTakesItsKindFromTheExtension) {
  SourceSql("create table t (a integer)");
  SourceSql("insert into t values (7)");
  TargetSql("create table d (a integer)");
  // This file has only Sql and DestTable, with no ConvertType, SourceType or DestType. The .ulq
  // extension supplies QueryToTable and the ulq default extension.
  const std::string file = WriteSession("nokind.ulq", "Sql=select a from t\r\nDestTable=d\r\n");
  EXPECT_TRUE(Run(file));
  auto& session = dynamic_cast<TConvertSession&>(*Session);
  EXPECT_EQ(session.ConvertTypeOptions().ConvertType, "QueryToTable");
  EXPECT_EQ(session.DefaultExt(), "ulq");
  EXPECT_THAT(TargetRows("select a from d"), ElementsAre("7"));
}

TEST_F(SessionRunTest, SimilarTablesGoIntoOneTableThroughOneWriter) {
  for (const std::string t : {"p1", "p2"}) SourceSql("create table " + t + " (id integer, v text)");
  SourceSql("insert into p1 values (1, 'a'), (2, 'b')");
  SourceSql("insert into p2 values (3, 'c')");
  TargetSql("create table allp (id integer, v text)");
  const std::string file = WriteSession("sim.uls",
                                        "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
                                        "DestType=Table\r\nSelectedItems=p1,p2\r\n"
                                        "DestTable=allp\r\nLoadType=0\r\n");
  RecordingBatchOutputer batch;
  EXPECT_TRUE(Run(file, &batch));
  EXPECT_THAT(TargetRows("select id, v from allp order by id"), ElementsAre("1|a", "2|b", "3|c"));
  EXPECT_EQ(Result.ItemCount, 2);
  EXPECT_EQ(Result.Succeeded, 2);
  EXPECT_EQ(Result.TotalRows, 3);
  const auto lines = Lines();
  EXPECT_THAT(lines, ::testing::IsSupersetOf({"Total 2 tables", "Converted 2 tables",
                                              "Succeeded 2 tables", "Failed (partly) 0 tables"}));
  // The batch calls run: clear, the item count, then select, status, rows and dest for each item,
  // then finish. Both items name allp as their destination, and finish gets 3 = 2 rows from p1 + 1
  // from p2.
  EXPECT_THAT(batch.Calls,
              ElementsAre("clear", "count 2", "select p1", "status Success", "rows 2", "dest allp",
                          "select p2", "status Success", "rows 1", "dest allp", "finish 3"));
}

TEST_F(SessionRunTest, TablesToTablesWithAFailingItemReportsTheSummaryAndGoesOn) {
  SourceSql("create table a (id integer, v text)");
  SourceSql("create table c (id integer, v text)");
  SourceSql("insert into a values (1, 'a1'), (2, 'a2')");
  SourceSql("insert into c values (5, 'c5')");
  // The target holds only c. The map asks for a and b to be created, but b does not exist in the
  // source, so only c uses an existing table and gets its own field map.
  TargetSql("create table c (id integer, v text)");
  // "b" does not exist in the source: configuring item 1 fails.
  const std::string file =
      WriteSession("all.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=a,b,c\r\nLoadType=Append\r\n"
                   "TableMaps=-1;a;To Be Created|-1;b;To Be Created|-1;c;c\r\n"
                   "FieldsMaps=c=-1;id;id;;0|-1;v;v;;0\r\n");
  RecordingBatchOutputer batch;
  // Execute is false because one item failed. The run still goes on: a is created and filled, and
  // c gets its one row.
  EXPECT_FALSE(Run(file, &batch));
  EXPECT_THAT(TargetRows("select id, v from a order by id"), ElementsAre("1|a1", "2|a2"));
  EXPECT_THAT(TargetRows("select id, v from c"), ElementsAre("5|c5"));
  const auto lines = Lines();
  // The summary fills the last eight lines, so the log must have at least eight. The record total
  // is 3 (2 from a + 1 from c). "Item on index: 1" names b by its zero-based place in
  // SelectedItems.
  const std::vector<std::string> tail(lines.end() - 8, lines.end());
  EXPECT_THAT(tail,
              ElementsAre("Total Convert Records: 3", "End Convert", "Total 3 tables",
                          "Converted 3 tables", "Succeeded 2 tables", "Failed (partly) 1 tables",
                          "Failed (partly) tables:", "Item on index: 1"));
  EXPECT_THAT(lines, ::testing::IsSupersetOf({"Convert Failed",
                                              "ConvertSessionExecutor.Convert "
                                              "ConvertSession.ConfigOne(1) Exception"}));
  EXPECT_EQ(Result.ItemCount, 3);
  // The failed item still counts as started, and Completed stays true even though not every item
  // succeeded.
  EXPECT_EQ(Result.Started, 3);
  EXPECT_EQ(Result.Succeeded, 2);
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_EQ(Result.Partly, 0);
  EXPECT_TRUE(Result.Completed);
  EXPECT_FALSE(Result.AllSucceeded());
  EXPECT_THAT(batch.Calls, ::testing::IsSupersetOf({"status Success", "status Failed"}));
  EXPECT_THAT(LogText(), HasSubstr("In ConvertSession.ConfigOne(1), "));
  // Only item 1 logs a ConfigOne failure; item 2, c, is configured without one.
  EXPECT_THAT(LogText(), Not(HasSubstr("In ConvertSession.ConfigOne(2), ")));
}

TEST_F(SessionRunTest, TablesToTablesCreatesEveryMissingTargetAndCopiesEachTable) {
  // The new tables must carry primary keys, not-null columns, reals, NULLs and date texts. Every
  // value read back must match the source.
  SourceSql("create table t1 (id integer primary key, name text not null)");
  SourceSql("create table t2 (k text, amount real, born date)");
  SourceSql("create index t2_k on t2 (k)");
  SourceSql("insert into t1 values (1, 'one'), (2, 'two')");
  SourceSql("insert into t2 values ('x', 1.5, '2020-01-31'), ('y', NULL, NULL)");
  const std::string file =
      WriteSession("create.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=t1,t2\r\nLoadType=Replace\r\n"
                   "TableMaps=-1;t1;To Be Created|-1;t2;To Be Created\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_TRUE(Result.AllSucceeded());
  EXPECT_THAT(TargetRows("select id, name from t1 order by id"), ElementsAre("1|one", "2|two"));
  EXPECT_THAT(TargetRows("select k, amount, born from t2 order by k"),
              ElementsAre("x|1.5|2020-01-31", "y|<null>|<null>"));
  // The index of the created table is made after its rows are in.
  EXPECT_THAT(TargetRows("select count(*) from sqlite_master where type='index' and tbl_name='t2'"),
              ElementsAre("1"));
  EXPECT_EQ(Result.TotalRows, 4);
}

// Whether an item's target table exists is asked of the target file for
// every item of every run: a table that another connection dropped after
// the first run is made again by the second run of the same session.
TEST_F(SessionRunTest, TablesToTablesSeesATargetTableDroppedElsewhereBetweenTwoRuns) {
  SourceSql("create table t1 (id integer primary key, name text)");
  SourceSql("insert into t1 values (1, 'one'), (2, 'two')");
  const std::string file =
      WriteSession("again.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=t1\r\nLoadType=Append\r\nTableMaps=-1;t1;To Be Created\r\n");
  // The first run creates t1 in the target and fills it.
  ASSERT_TRUE(Run(file));
  {
    // A separate connection to the same target file drops t1. It closes at the end of the block,
    // before the second run starts.
    TUniConnection other;
    other.SetDatabase(Target->GetConnection().Database());
    other.Connect();
    other.ExecSQL("drop table t1");
  }
  // A fresh executor runs the same loaded session and log outputer again. The map still says "To
  // Be Created", so only asking the file can reveal that t1 is gone.
  auto executor = Factory->CreateSessionExecutor();
  executor->SetSession(Session.get());
  executor->SetOutputer(Outputer.get());
  EXPECT_TRUE(executor->Execute());
  // Exactly the two source rows: the drop removed the first run's copy, and the second run made
  // the table again.
  EXPECT_THAT(TargetRows("select id, name from t1 order by id"), ElementsAre("1|one", "2|two"));
}

TEST_F(SessionRunTest, ExecuteIsFalseWhenEveryItemFailed) {
  SourceSql("create table gone1 (id integer)");
  SourceSql("create table gone2 (id integer)");
  const std::string file =
      WriteSession("none.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=gone1,gone2\r\nLoadType=Append\r\n"
                   "TableMaps=-1;gone1;To Be Created|-1;gone2;To Be Created\r\n");
  // The session is loaded while both source tables exist and run after they are dropped. The
  // executor is built directly rather than by the factory.
  Session = Factory->CreateSessionFromFile(file);
  // The source tables vanish between loading and running.
  SourceSql("drop table gone1");
  SourceSql("drop table gone2");
  TConvertSessionExecutor executor;
  auto outputer = Factory->CreateOutputer(file, LogFile());
  executor.SetSession(Session.get());
  executor.SetOutputer(outputer.get());
  // Execute is false when no item succeeds. Completed is still true, and both items count as
  // failed.
  EXPECT_FALSE(executor.Execute());
  EXPECT_EQ(executor.LastResult().Failed, 2);
  EXPECT_EQ(executor.LastResult().Succeeded, 0);
  EXPECT_TRUE(executor.LastResult().Completed);
  EXPECT_THAT(Lines(), ::testing::Contains("Failed (partly) 2 tables"));
}

TEST_F(SessionRunTest, RejectedRowsMakeTheItemPartlyAndTheCopiedRowsStillCount) {
  SourceSql("create table s (id integer, n text)");
  // The two source rows with id 1 collide on the target's primary key. One row is rejected, which
  // makes the item partly done, while the other two rows are copied and counted.
  SourceSql("insert into s values (1, 'a'), (1, 'dup'), (2, 'b')");
  TargetSql("create table d (id integer primary key, n text)");
  const std::string file = WriteSession("dup.uld",
                                        "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                        "DestType=Table\r\nSourceTable=s\r\nDestTable=d\r\n"
                                        "LoadType=0\r\n");
  EXPECT_FALSE(Run(file));
  EXPECT_EQ(Result.Partly, 1);
  EXPECT_EQ(Result.TotalRows, 2);
  EXPECT_THAT(TargetRows("select id, n from d order by id"), ElementsAre("1|a", "2|b"));
  EXPECT_THAT(Lines(), ::testing::Contains(::testing::EndsWith(".  1 rows can not convert.")));
}

TEST_F(SessionRunTest, SkipRowsBeyondTheTableFailsTheItemBeforeAnyRow) {
  SourceSql("create table s (id integer)");
  SourceSql("insert into s values (1), (2)");
  TargetSql("create table d (id integer)");
  const std::string file = WriteSession("skip.uld",
                                        "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                        "DestType=Table\r\nSourceTable=s\r\nDestTable=d\r\n"
                                        "LoadType=0\r\nLoadRowsType=Part\r\nLoadRows=5\r\n"
                                        "SkipRows=2\r\n");
  EXPECT_FALSE(Run(file));
  EXPECT_THAT(Lines(), ::testing::Contains("Error: Skip rows (2) >= Total rows (2)"));
  EXPECT_EQ(Result.Failed, 1);
  EXPECT_THAT(TargetRows("select count(*) from d"), ElementsAre("0"));
}

TEST_F(SessionRunTest, RowWindowCopiesTheRowsAfterTheSkippedOnes) {
  SourceSql("create table s (id integer)");
  SourceSql("insert into s values (1), (2), (3), (4), (5)");
  TargetSql("create table d (id integer)");
  const std::string file = WriteSession("win.uld",
                                        "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                        "DestType=Table\r\nSourceTable=s\r\nDestTable=d\r\n"
                                        "LoadType=0\r\nLoadRowsType=PART\r\nLoadRows=2\r\n"
                                        "SkipRows=1\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_THAT(TargetRows("select id from d order by id"), ElementsAre("2", "3"));
}

TEST_F(SessionRunTest, WindowModeRunKeepsARecentCopyOfTheSession) {
  SourceSql("create table s (id integer)");
  TargetSql("create table d (id integer)");
  const std::string file = WriteSession("recent.uld",
                                        "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                        "DestType=Table\r\nSourceTable=s\r\nDestTable=d\r\n");
  // In window mode the run writes a copy of the session to the application data folder, named
  // "recent" plus the session's extension. The mode is reset afterwards so the fixture's later
  // runs are in command-line mode, and the run's result is not checked.
  SetGUIMode(true);
  Run(file);
  SetGUIMode(false);
  const std::string recent = GetAppDataFolder("Tabulo") + "recent.uld";
  const std::string text = tabulo::test::ReadFile(recent);
  EXPECT_THAT(text, HasSubstr("[Load]"));
  EXPECT_THAT(text, HasSubstr("SourceTable=s"));
  EXPECT_THAT(text, HasSubstr("DestTable=d"));
  // The session's keys are also written into the run's log.
  EXPECT_THAT(LogText(), HasSubstr("SourceTable=s"));
}

TEST_F(SessionRunTest, CommandLineModeRunKeepsNoRecentCopy) {
  SourceSql("create table s (id integer)");
  TargetSql("create table d (id integer)");
  const std::string file =
      WriteSession("norecent.ulq",
                   "ConvertType=QueryToTable\r\nSourceType=Query\r\n"
                   "DestType=Table\r\nSql=select id from s\r\nDestTable=d\r\n");
  Run(file);
  // In command-line mode no recent copy is written for this extension.
  EXPECT_FALSE(std::filesystem::exists(GetAppDataFolder("Tabulo") + "recent.ulq"));
}

TEST_F(SessionRunTest, CopyIntoACreatedTableReproducesEveryValueAndStorageClass) {
  // The rows cover NULLs, zeros, empty text and blobs, both 64-bit limits, a real near the double
  // maximum, non-ASCII and quoted text, a numeric too large for 64 bits, negative zero and a
  // column with no declared type.
  SourceSql(
      "create table v (i integer, big bigint, r real, t text, b blob, d date, dt datetime, "
      "n numeric, x)");
  SourceSql(
      "insert into v values "
      "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
      "(0, 0, 0.0, '', x'', '', '', 0, ''),"
      "(9223372036854775807, -9223372036854775808, 0.1, 'Grüße 日本 \"q\" ''s''', x'00ff10', "
      "'2020-02-29', '2020-02-29 23:59:58', 12345678901234567890, 3),"
      "(-1, 1, 1e308, 'null', x'6e756c6c', '1900-01-01', '1899-12-30 00:00:00', 1.5, 'text'),"
      "(42, 7, -2.5e-10, ' lead and trail ', x'0a0d', '1999-12-31', '2000-01-01 00:00:00', -0, "
      "4.25)");
  const std::string file =
      WriteSession("fidelity.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=v\r\nLoadType=Append\r\nTableMaps=-1;v;To Be Created\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_EQ(Result.TotalRows, 5);
  // Both files in one connection: the comparison runs inside SQLite.
  TUniQuery attach(&Source->GetConnection());
  attach.SetSQL("attach database :f as tgt");
  attach.ParamByName("f").SetText(Dir.File("target.db"));
  attach.ExecSQL();
  const std::string cols = "i, big, r, t, b, d, dt, n, x";
  const std::string types =
      "typeof(i), typeof(big), typeof(r), typeof(t), typeof(b), typeof(d), typeof(dt), "
      "typeof(n), typeof(x)";
  // Three views are compared: the values, their typeof storage classes, and the exact quote and
  // hex texts of the reals, blobs and text. EXCEPT drops duplicate rows, so the count check after
  // the loop covers the number of rows.
  for (const std::string& what : {cols, types, std::string("quote(r), quote(b), hex(t)")}) {
    EXPECT_THAT(SourceRows("select " + what + " from main.v except select " + what + " from tgt.v"),
                ::testing::IsEmpty())
        << what;
    EXPECT_THAT(SourceRows("select " + what + " from tgt.v except select " + what + " from main.v"),
                ::testing::IsEmpty())
        << what;
  }
  EXPECT_THAT(SourceRows("select count(*) from tgt.v"), ElementsAre("5"));
}

// The writer's value rules read an empty number text as NULL; an empty text
// that the source stored as text is data and arrives as the empty text.
TEST_F(SessionRunTest, EmptyTextInNumericColumnStaysEmptyText) {
  SourceSql("create table e (n numeric)");
  // Under numeric affinity SQLite keeps '' as text. The copy must keep that text and not read it
  // as an empty number, which would become NULL.
  SourceSql("insert into e values ('')");
  const std::string file =
      WriteSession("empty.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=e\r\nLoadType=Append\r\nTableMaps=-1;e;To Be Created\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_THAT(TargetRows("select typeof(n) from e"), ElementsAre("text"));
}

}  // namespace

// A map that lists the tables that refer to others first, into a target
// that enforces foreign keys: the run fills the parents first (by the
// source's keys for the tables it creates, by the target's for the ones
// that exist), and the session keeps its map's order.
TEST_F(SessionRunTest, TablesToTablesFillsParentsBeforeTheTablesThatReferToThem) {
  // grand refers to child, and child refers to parent. node refers only to itself. s_orders and
  // s_customers have no key between them in the source, but their targets do.
  SourceSql(
      "create table grand(id integer primary key, child_id integer not null references "
      "child(id));"
      "create table child(id integer primary key, parent_id integer not null references "
      "parent(id), v text);"
      "create table node(id integer primary key, up integer references node(id));"
      "create table parent(id integer primary key, name text);"
      "create table s_orders(id integer primary key, customer integer);"
      "create table s_customers(id integer primary key, name text);"
      "insert into parent values (1, 'p1'), (2, 'p2');"
      "insert into child values (10, 2, 'a'), (11, 1, 'b');"
      "insert into grand values (100, 11), (101, 10);"
      "insert into node values (1, null), (2, 1), (3, 2);"
      "insert into s_customers values (7, 'c7');"
      "insert into s_orders values (70, 7), (71, 7);");
  TargetSql(
      "create table orders(id integer primary key, customer integer not null references "
      "customers(id));"
      "create table customers(id integer primary key, name text);");
  // Foreign-key enforcement is turned on in the target before the run, so a child row written
  // before its parent would be refused.
  TargetSql("pragma foreign_keys = on");
  // The map lists every referring table before the table it refers to. s_orders and s_customers
  // map onto the target's existing orders and customers.
  const std::string maps =
      "TableMaps=-1;grand;To Be Created|-1;child;To Be Created|-1;s_orders;orders|"
      "-1;node;To Be Created|-1;parent;To Be Created|-1;s_customers;customers\r\n";
  const std::string file = WriteSession(
      "fk.ula",
      "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
      "SelectedItems=grand,child,s_orders,node,parent,s_customers\r\nLoadType=Append\r\n" +
          maps +
          "FieldsMaps=s_orders=-1;id;id;;0|-1;customer;customer;;0,"
          "s_customers=-1;id;id;;0|-1;name;name;;0\r\n");
  ASSERT_TRUE(Run(file)) << LogText();
  // 12 = grand 2 + child 2 + orders 2 + node 3 + parent 2 + customers 1.
  EXPECT_EQ(Result.TotalRows, 12);
  EXPECT_THAT(TargetRows("select id, child_id from grand order by id"),
              ElementsAre("100|11", "101|10"));
  EXPECT_THAT(TargetRows("select id, parent_id, v from child order by id"),
              ElementsAre("10|2|a", "11|1|b"));
  EXPECT_THAT(TargetRows("select id, up from node order by id"),
              ElementsAre("1|<null>", "2|1", "3|2"));
  EXPECT_THAT(TargetRows("select id, customer from orders order by id"),
              ElementsAre("70|7", "71|7"));
  // foreign_key_check returns no rows, so every reference in the target resolves.
  EXPECT_THAT(TargetRows("pragma foreign_key_check"), ::testing::IsEmpty());
  // The created tables in the order the run made them.
  EXPECT_THAT(TargetRows("select group_concat(name) from (select name from sqlite_master "
                         "where type = 'table' and name not in ('orders', 'customers') "
                         "order by rowid)"),
              ElementsAre("node,parent,child,grand"));
  // The session's map, which its file is saved from, lists them as it did.
  auto& map =
      dynamic_cast<TNToNItemMapOptions&>(dynamic_cast<TConvertSession&>(*Session).ItemMapOptions());
  std::vector<std::string> listed;
  // The order of the session's map is unchanged by the run's ordering, so a later save writes the
  // map as it was loaded.
  for (const TItemMapItem& item : map.Items) listed.push_back(item.SourceName);
  EXPECT_THAT(listed, ElementsAre("grand", "child", "s_orders", "node", "parent", "s_customers"));
}

// Several tables into one table through one writer: each item counts the
// values it kept as SQLite stores them, and the run adds the items' counts.
TEST_F(SessionRunTest, SimilarTablesCountTheValuesKeptAsStoredPerItem) {
  for (const std::string t : {"p1", "p2"}) SourceSql("create table " + t + " (id integer, n text)");
  SourceSql("insert into p1 values (1, 'EARTH'), (2, '5')");
  SourceSql("insert into p2 values (3, 'MARS'), (4, 'x7')");
  TargetSql("create table allp (id integer, n integer)");
  // TypeMismatch=Keep stores a value that does not fit the target's integer column as it is. The
  // text '5' is stored as an integer, while EARTH, MARS and x7 stay text.
  const std::string file = WriteSession("keep.uls",
                                        "ConvertType=TableSetToTable\r\nSourceType=TableSet\r\n"
                                        "DestType=Table\r\nSelectedItems=p1,p2\r\n"
                                        "DestTable=allp\r\nLoadType=0\r\nTypeMismatch=Keep\r\n");
  EXPECT_TRUE(Run(file));
  EXPECT_THAT(TargetRows("select id, n, typeof(n) from allp order by id"),
              ElementsAre("1|EARTH|text", "2|5|integer", "3|MARS|text", "4|x7|text"));
  ASSERT_EQ(Result.Items.size(), 2u);
  using Kept = std::vector<std::pair<std::string, TRowCount>>;
  // Each item counts per column the values it kept as stored: p1 keeps 1 (EARTH) and p2 keeps 2
  // (MARS, x7). The run total adds them: 1 + 2 = 3.
  EXPECT_EQ(Result.Items[0].KeptAsStored, (Kept{{"n", 1}}));
  EXPECT_EQ(Result.Items[1].KeptAsStored, (Kept{{"n", 2}}));
  EXPECT_EQ(Result.KeptAsStored, 3);
}
