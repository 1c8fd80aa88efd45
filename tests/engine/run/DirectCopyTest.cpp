// A table copied between two SQLite files goes over inside SQLite, with
// every value through the same rules as the record loop: the stored rows,
// the rejected rows, the bad file and the counts are those of a row-by-row
// copy of the same table, also when the copy has to go on row by row from
// a rejected row. A source in WAL mode is always copied row by row, which
// gives the comparison.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../DateNotationCases.h"
#include "../RegionalSettingsScope.h"
#include "RunFixture.h"
#include "UAppConfig.h"
#include "UAppHooks.h"
#include "UBadFileCreator.h"
#include "UConvertItem.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UDirectTableCopy.h"
#include "UEncryptedDatabase.h"
#include "UGridDataConverter.h"
#include "UOutputer.h"
#include "UPageCipher.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

using ::testing::HasSubstr;

namespace {

// Values that each rule of the writer changes, or must not change, per
// target column: integer, real, text, date, Boolean, blob, no type.
const char* const kRows[] = {
    "1, 42, 0.1, 'plain', '2023-01-31', 'True', x'00ff', 7",
    "2, null, null, null, null, null, null, null",
    "3, ' 17 ', '1.5e3', '', '2024-02-29', 'false', x'', ''",
    "4, '(42)', '-0.0', 'null', '1999-12-31', '2', 'text in a blob', 2.5",
    "5, 'N/A', '-', '(null)', 'N/A', 'N/A', 3, x'01'",
    "6, 9223372036854775807, 1e300, 'ä日本', '2000-02-29', 0, null, 'u'",
    "7, -9223372036854775808, 3.141592653589793, ' blanks ', '1970-01-01', 1, x'6869', null",
    "8, '12345678901234567890', '0.30000000000000004', '''quoted''', '2038-01-19', 'TRUE', 1, 1",
    "9, 4.0, 123456789012345678901234567890.5, 'x', '2010-10-10', 0.5, x'ff', x'00'",
};

class DirectCopyTest : public RunFixture {
 protected:
  // `clean` rows whose values all have the class of their column's type,
  // then the rows of kRows repeated `copies` times (ids renumbered), with
  // the row at position `badAt` (1-based, 0 for none) holding a text that
  // is no integer.
  void MakeSource(int copies, int badAt, int clean = 0) {
    SourceSql(
        "create table src (id integer primary key, i integer, r real, t text, d date, "
        "bo integer, b blob, u); create table one (id, i, r, t, d, bo, b, u)");
    for (const char* row : kRows) SourceSql(std::string("insert into one values (") + row + ")");
    SourceSql("insert into src select null, x * 7, x / 4.0, 'text ' || x, "
              "date('2020-01-01', '+' || x || ' days'), x % 2, substr(x'00ff10ab7f', 1, x % 5), x "
              "from (with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
              IntToStr(clean) + ") select x from c) where " + IntToStr(clean) + " > 0");
    SourceSql("insert into src select null, i, r, t, d, bo, b, u from one, "
              "(with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
              IntToStr(copies) + ") select x from c) where " + IntToStr(copies) +
              " > 0 order by x, one.id; drop table one");
    if (badAt > 0) SourceSql("update src set i = 'abc' where id = " + IntToStr(badAt));
  }
  void MakeTarget() {
    TargetSql(
        "drop table if exists dst; create table dst (id integer primary key, i integer, "
        "r real, t text, d date, bo boolean, b blob, u)");
  }
  std::string Session(const std::string& loadType = "Append") {
    return WriteSession("direct.uld",
                        "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                        "SourceTable=src\r\nDestTable=dst\r\nLoadType=" +
                            loadType + "\r\nErrorsToAllow=0\r\n");
  }
  struct TRun {
    bool Ok = false;
    TConvertRunResult Result;
    int64_t DirectRows = 0;
    std::vector<std::string> Stored;
    std::string BadFile;
    // Date values stored as they came, and the run's log.
    int64_t Unconverted = 0;
    std::string Log;
  };
  TRun Run(const std::string& file, bool readTarget = true) {
    TRun run;
    auto session = Factory->CreateSessionFromFile(file);
    auto outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(outputer.get());
    run.Ok = executor.Execute();
    run.Result = executor.LastResult();
    run.DirectRows = executor.Converter().DirectRows();
    run.Unconverted = executor.Converter().Status().ValuesUnconverted;
    run.Log = tabulo::test::ReadFile(Dir.File("run.log"));
    std::remove(Dir.File("run.log").c_str());
    auto* convert = dynamic_cast<TConvertSession*>(session.get());
    if (convert && convert->ConvertItem().BadFileCreator()) {
      const std::string bad = convert->ConvertItem().BadFileCreator()->FileName();
      run.BadFile = tabulo::test::ReadFile(bad);
      std::remove(bad.c_str());
    }
    if (!readTarget) return run;
    run.Stored = TargetRows(
        "select id, quote(i), quote(r), quote(t), quote(d), quote(bo), quote(b), quote(u), "
        "typeof(i) || typeof(r) || typeof(t) || typeof(d) || typeof(bo) || typeof(b) || "
        "typeof(u) from dst order by rowid");
    return run;
  }
  // The same session copied row by row: the source in WAL mode.
  TRun RunRowByRow(const std::string& file, bool readTarget = true) {
    SourceSql("pragma journal_mode = wal");
    TRun run = Run(file, readTarget);
    SourceSql("pragma journal_mode = delete");
    return run;
  }
  // The session copied inside SQLite, then row by row, each into the
  // target makeTarget makes afresh: both runs, and the rows stored reads
  // after each.
  struct TBoth {
    TRun Direct, RowByRow;
    std::vector<std::string> DirectRows, RowByRowRows;
  };
  TBoth RunBoth(const std::string& session, const std::function<void()>& makeTarget,
                const std::string& stored) {
    TBoth both;
    makeTarget();
    both.Direct = Run(session, false);
    both.DirectRows = TargetRows(stored);
    makeTarget();
    both.RowByRow = RunRowByRow(session, false);
    both.RowByRowRows = TargetRows(stored);
    return both;
  }
  static void ExpectSameCopy(const TRun& direct, const TRun& rowByRow) {
    EXPECT_EQ(direct.Ok, rowByRow.Ok);
    EXPECT_EQ(direct.Stored, rowByRow.Stored);
    EXPECT_EQ(direct.BadFile, rowByRow.BadFile);
    EXPECT_EQ(direct.Result.TotalRows, rowByRow.Result.TotalRows);
    EXPECT_EQ(direct.Result.Succeeded, rowByRow.Result.Succeeded);
    EXPECT_EQ(direct.Result.Partly, rowByRow.Result.Partly);
    EXPECT_EQ(direct.Result.Failed, rowByRow.Result.Failed);
    EXPECT_EQ(rowByRow.DirectRows, 0);
  }

  // Source and target become the files named, enciphered with a password
  // where one is given.
  void UseFiles(const std::string& source, const std::string& sourcePassword,
                const std::string& target, const std::string& targetPassword,
                const std::string& algorithm = "leAES256") {
    for (const auto& [name, password] : {std::pair{source, sourcePassword}, {target, targetPassword}})
      if (!password.empty())
        sqlite3_close(OpenEncryptedDatabase(Dir.File(name), algorithm, password,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1000));
    Source = LogOn(source, sourcePassword);
    Target = LogOn(target, targetPassword);
    Publish();
  }
};

TEST_F(DirectCopyTest, StoresWhatARowByRowCopyStoresInBatchesAndInOneTransaction) {
  // Clean rows first (the quick statement), then values of every class in
  // every column (the typed statement from the batch that meets them).
  const int rows = 60 + 9 * 40;
  MakeSource(40, 0, 60);
  for (int perTransaction : {7, 1000000}) {
    SCOPED_TRACE(perTransaction);
    SetRowsPerTransaction(perTransaction);
    MakeTarget();
    Sink.Clear();
    const TRun direct = Run(Session());
    // In one transaction the rows are first read from the source's pages,
    // and no batch meets a value it did not expect.
    EXPECT_THAT(LogText(), HasSubstr(perTransaction == 7 ? "values of mixed types"
                                                         : "420 rows scanned"));
    MakeTarget();
    const TRun rowByRow = RunRowByRow(Session());
    ExpectSameCopy(direct, rowByRow);
    EXPECT_TRUE(direct.Ok);
    EXPECT_EQ(direct.DirectRows, rows);
    EXPECT_EQ(direct.Result.TotalRows, rows);
    ASSERT_EQ(direct.Stored.size(), size_t(rows));
    // A few values the rules change, to show that they applied.
    EXPECT_THAT(direct.Stored[60 + 2], HasSubstr("|17|1500.0|''|"));
    EXPECT_THAT(direct.Stored[60 + 3], HasSubstr("|42|"));
  }
  // The source is let go after the run.
  EXPECT_EQ(Target->GetConnection().AttachedFile(TDirectTableCopy::kSchema), "");
}

// A view and a virtual table have no pages of their own to copy from:
// they go row by row, and every row arrives.
TEST_F(DirectCopyTest, ASourceThatIsNoTableOfItsOwnGoesRowByRow) {
  const struct {
    const char* Kind;
    const char* Sql;
  } kSources[] = {
      {"view",
       "create table base (id integer primary key, x0 real, x1 real);"
       "insert into base values (1, 0.5, 2.5), (2, 1, 3); create view src as select * from base"},
      {"virtual table",
       "create virtual table src using rtree(id, x0, x1);"
       "insert into src values (1, 0.5, 2.5), (2, 1, 3)"},
  };
  for (const auto& source : kSources) {
    SCOPED_TRACE(source.Kind);
    SourceSql("drop view if exists src; drop table if exists src; drop table if exists base");
    SourceSql(source.Sql);
    TargetSql("drop table if exists dst; create table dst (id integer primary key, x0 real, "
              "x1 real)");
    Sink.Clear();
    const TRun run = Run(Session(), false);
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.DirectRows, 0);
    EXPECT_THAT(LogText(), HasSubstr("the source is no table of its own"));
    EXPECT_EQ(TargetRows("select id, x0, x1 from dst order by id"),
              (std::vector<std::string>{"1|0.5|2.5", "2|1|3"}));
  }
}

// The source's columns as the item's set-up read them (the source held as
// one instant) decide the copy: a rowid column that is not the first, and a
// generated column, which the pages do not hold where the record has it.
TEST_F(DirectCopyTest, ASourceWithARowidColumnInsideAndAGeneratedOneIsCopiedAsRowByRow) {
  for (const bool generated : {false, true}) {
    SCOPED_TRACE(generated);
    SourceSql("drop table if exists src; create table src (t text, id integer primary key, n int" +
              std::string(generated ? ", g text generated always as (t || n) virtual" : "") +
              ", d date);"
              "insert into src (t, id, n, d) values ('a', 7, 1, '2021-03-04'), "
              "('b', 3, null, '2021-03-05'), (null, 12, 42, null)");
    const TBoth both = RunBoth(
        Session(),
        [this, generated] {
          TargetSql("drop table if exists dst; create table dst (t text, id integer primary "
                    "key, n int, " +
                    std::string(generated ? "g text, " : "") + "d date)");
        },
        "select * from dst order by id");
    ExpectSameCopy(both.Direct, both.RowByRow);
    EXPECT_EQ(both.DirectRows, both.RowByRowRows);
    EXPECT_EQ(both.DirectRows.size(), 3u);
    EXPECT_GT(both.Direct.DirectRows, 0);
  }
}

// With Verify the statements also digest the values they send: the rows,
// rejects, bad file and counts stay those of the copy without it, each
// value passes its rules once (a date text kept as it came is counted
// once), and the clean copy verifies equal; in batches (quick and typed
// statements, a hand-over to the record loop at a rejected row) and in one
// transaction (rowid ranges after the scan).
TEST_F(DirectCopyTest, AVerifiedCopyDigestsWhatItSendsAndStoresTheSame) {
  const std::string plain = Session();
  const std::string verified = WriteSession(
      "verified.uld", "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                      "SourceTable=src\r\nDestTable=dst\r\nLoadType=Append\r\n"
                      "ErrorsToAllow=0\r\nVerify=True\r\n");
  // In batches a rejected row hands the rest over to the record loop; in
  // one transaction the scan sends the columns the rules change through
  // them, in rowid ranges.
  const struct {
    int PerTransaction;
    int BadAt;
    int64_t DirectRows;
  } cases[] = {{7, 60 + 9 * 30 + 2, 329}, {1000000, 0, 420}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PerTransaction);
    SourceSql("drop table if exists src");
    MakeSource(40, c.BadAt, 60);
    SetRowsPerTransaction(c.PerTransaction);
    MakeTarget();
    const TRun without = Run(plain);
    MakeTarget();
    Sink.Clear();
    const TRun with = Run(verified);
    EXPECT_THAT(LogText(), HasSubstr("tabulo_sent("));
    EXPECT_EQ(with.Stored, without.Stored);
    EXPECT_EQ(with.BadFile, without.BadFile);
    EXPECT_EQ(with.Result.TotalRows, without.Result.TotalRows);
    EXPECT_EQ(with.DirectRows, c.DirectRows);
    EXPECT_EQ(without.DirectRows, c.DirectRows);
    EXPECT_EQ(with.Unconverted, without.Unconverted);
    ASSERT_EQ(with.Result.Items.size(), 1u);
    EXPECT_EQ(with.Result.Items[0].Status, without.Result.Items[0].Status);
    const TVerifyOutcome& v = with.Result.Items[0].Verify;
    EXPECT_TRUE(v.Done);
    EXPECT_TRUE(v.Equal()) << v.Summary();
    EXPECT_EQ(v.Rows, with.Result.TotalRows);
  }
}

TEST_F(DirectCopyTest, CleanColumnsGoByTheQuickStatementAlone) {
  MakeSource(0, 0, 500);
  SetRowsPerTransaction(100);
  MakeTarget();
  Sink.Clear();
  const TRun direct = Run(Session());
  EXPECT_THAT(LogText(), ::testing::Not(HasSubstr("values of mixed types")));
  MakeTarget();
  const TRun rowByRow = RunRowByRow(Session());
  ExpectSameCopy(direct, rowByRow);
  EXPECT_EQ(direct.DirectRows, 500);
}

// In one transaction the source's pages are read first: a table whose
// values the rules all keep goes whole into a table of the same columns
// (SQLite copies the stored records), and columns holding values the rules
// change go through them in batches of rowid ranges. The rows are those of
// a row-by-row copy, across gaps in the rowids and batch ends.
TEST_F(DirectCopyTest, InOneTransactionTheSourcePagesAreReadFirstAndRowsStayThoseOfTheRecordLoop) {
  const std::string columns =
      "(id integer primary key, i integer, r real, t text, d date, bo boolean, b blob, u)";
  SourceSql("create table src " + columns);
  SourceSql(
      "insert into src select x, x * 7, x / 4.0, 'text ' || x, date('2020-01-01', '+' || "
      "(x % 900) || ' days'), x % 2, x'00ff', x from (with recursive c(x) as (select 1 union "
      "all select x + 1 from c where x < 120000) select x from c) where x % 7 <> 0");
  const int rows = 120000 - 120000 / 7;
  SetRowsPerTransaction(1000000);
  struct Case {
    const char* Change;
    const char* Statement;
  } cases[] = {{"", "select * from"},
               {"update src set i = ' 17 ' where id = 70001; update src set bo = 2 where id = 8; "
                "update src set d = ' 2021-02-03 ' where id = 119999",
                "between :from and :to"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Statement);
    SourceSql(c.Change);
    TargetSql("drop table if exists dst; create table dst " + columns);
    Sink.Clear();
    // A window is kept answering while one statement copies the table.
    int pulses = 0;
    const TAppHooks::TProcessMessages before = TAppHooks::GetProcessMessages();
    TAppHooks::SetProcessMessages([&pulses] { ++pulses; });
    const TRun direct = Run(Session());
    TAppHooks::SetProcessMessages(before);
    EXPECT_GT(pulses, std::string(c.Change).empty() ? 4 : 1);
    EXPECT_THAT(LogText(), HasSubstr(IntToStr(rows) + " rows scanned"));
    EXPECT_THAT(LogText(), HasSubstr(c.Statement));
    TargetSql("drop table if exists dst; create table dst " + columns);
    const TRun rowByRow = RunRowByRow(Session());
    ExpectSameCopy(direct, rowByRow);
    EXPECT_TRUE(direct.Ok);
    EXPECT_EQ(direct.DirectRows, rows);
    ASSERT_EQ(direct.Stored.size(), size_t(rows));
  }
  // The rules applied where they change a value.
  EXPECT_EQ(TargetRows("select quote(i) from dst where id = 70001"),
            std::vector<std::string>{"17"});
  EXPECT_EQ(TargetRows("select bo, d from dst where id in (8, 119999) order by id"),
            (std::vector<std::string>{"1|2020-01-09", "1|2021-02-03"}));
}

TEST_F(DirectCopyTest, EncipheredFilesToo) {
  // Plain into plain, enciphered into enciphered (the source read with its
  // own key), plain into enciphered; an enciphered source for a plain
  // target is copied row by row. The same in the program's own format and
  // in SQLCipher 4, and a plain source into an existing SQLCipher 4 target
  // row by row as well. Every copy stores the same rows.
  struct Case {
    const char* SourcePassword;
    const char* TargetPassword;
    bool Direct;
    const char* Algorithm;
  } cases[] = {{"", "", true, "leAES256"},
               {"pw-source", "pw-target", true, "leAES256"},
               {"", "pw-target", true, "leAES256"},
               {"pw-source", "", false, "leAES256"},
               {"pw-source", "pw-target", true, "SQLCipher 4"},
               {"", "pw-target", true, "SQLCipher 4"},
               {"pw-source", "", false, "SQLCipher 4"}};
  std::vector<std::string> expected;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string suffix = IntToStr(++n);
    // Batches, and one transaction whose copy reads the source's pages
    // first (through the same file layer as SQLite).
    const bool bulk = n % 2 == 0;
    SetRowsPerTransaction(bulk ? 1000000 : 50);
    UseFiles("s" + suffix + ".db", c.SourcePassword, "t" + suffix + ".db", c.TargetPassword,
             c.Algorithm);
    MakeSource(3, 0, 100);
    MakeTarget();
    Sink.Clear();
    const TRun run = Run(Session());
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.DirectRows, c.Direct ? 127 : 0);
    if (bulk && c.Direct) {
      EXPECT_THAT(LogText(), HasSubstr("127 rows scanned"));
    }
    if (expected.empty()) expected = run.Stored;
    EXPECT_EQ(run.Stored, expected);
    EXPECT_EQ(run.Stored.size(), 127u);
    if (std::string(c.SourcePassword).empty() && c.Direct) {
      MakeTarget();
      const TRun rowByRow = RunRowByRow(Session());
      EXPECT_EQ(rowByRow.DirectRows, 0);
      EXPECT_EQ(rowByRow.Stored, expected);
    }
  }
  // The enciphered files stayed enciphered, each in its format.
  EXPECT_EQ(tabulo::test::ReadFile(Dir.File("t2.db")).find("text 1"), std::string::npos);
  EXPECT_EQ(InspectDatabaseFile(Dir.File("t2.db")), TDatabaseFileKind::Encrypted);
  EXPECT_EQ(tabulo::test::ReadFile(Dir.File("t6.db")).find("text 1"), std::string::npos);
  EXPECT_EQ(InspectDatabaseFile(Dir.File("t6.db")), TDatabaseFileKind::Other);
}

TEST_F(DirectCopyTest, AnEncipheredSourceIsKeyedOncePerRunOfManyItems) {
  // Every commit between the items lets the attached source go; attaching
  // it again for the next item must not derive its key again.
  UseFiles("ks.db", "pw-source", "kt.db", "pw-target");
  std::string tables;
  std::string maps;
  for (int i = 0; i < 4; ++i) {
    const std::string t = "t" + IntToStr(i);
    SourceSql("create table " + t + " (id integer primary key, v text); insert into " + t +
              " values (1, 'a'), (2, 'b'), (3, 'c')");
    TargetSql("create table " + t + " (id integer primary key, v text)");
    tables += (i ? "," : "") + t;
    maps += std::string(i ? "|" : "") + "-1;" + t + ";" + t;
  }
  SetRowsPerTransaction(2);
  const std::string file =
      WriteSession("keys.ula",
                   "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
                   "SelectedItems=" +
                       tables + "\r\nTableMaps=" + maps + "\r\nLoadType=Append\r\n");
  const uint64_t before = TPageCipher::KdfRuns();
  const TRun run = Run(file, false);
  EXPECT_TRUE(run.Ok);
  EXPECT_EQ(run.DirectRows, 3);  // the last item went over inside SQLite
  EXPECT_EQ(run.Result.TotalRows, 12);
  EXPECT_EQ(TPageCipher::KdfRuns() - before, 1u);
  EXPECT_EQ(TargetRows("select count(*) from t3"), std::vector<std::string>{"3"});
}

TEST_F(DirectCopyTest, ARejectedRowHandsOverToTheRecordLoopWithTheSameRejectsAndRows) {
  // The bad row in the first statement, in a later batch, and in the last
  // row; Append and Replace (which empties the old rows in the first batch).
  struct Case {
    int BadAt;
    int PerTransaction;
    const char* LoadType;
    int64_t DirectRows;
  } cases[] = {{1, 10, "Append", 0},
               {25, 10, "Append", 20},
               {90, 10, "Replace", 80},
               {50, 1000000, "Replace", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BadAt);
    SourceSql("drop table if exists src");
    MakeSource(10, c.BadAt);
    SetRowsPerTransaction(c.PerTransaction);
    MakeTarget();
    TargetSql("insert into dst (id, t) values (1000, 'old')");
    const TRun direct = Run(Session(c.LoadType));
    MakeTarget();
    TargetSql("insert into dst (id, t) values (1000, 'old')");
    const TRun rowByRow = RunRowByRow(Session(c.LoadType));
    ExpectSameCopy(direct, rowByRow);
    EXPECT_EQ(direct.DirectRows, c.DirectRows);
    EXPECT_EQ(direct.Result.Partly, 1);
    EXPECT_EQ(direct.Result.TotalRows, 89);
    EXPECT_THAT(direct.BadFile, HasSubstr("abc"));
  }
}

// "Keep as SQLite stores them": texts that no number rule takes go in as
// they are in both copies, SQLite's affinity applied to them, and are
// counted per column alike; into a table of the source's own definition
// every value comes back as the source holds it. The badAt text ('abc')
// no longer rejects its row.
TEST_F(DirectCopyTest, KeptValuesAreStoredAndCountedAlikeByBothCopies) {
  MakeSource(20, 7, 30);
  const std::string session =
      WriteSession("keep.uld",
                   "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                   "SourceTable=src\r\nDestTable=dst\r\nLoadType=Append\r\nErrorsToAllow=0\r\n"
                   "TypeMismatch=Keep\r\n");
  const std::string values =
      "select id, quote(i), typeof(i), quote(r), typeof(r), quote(bo), typeof(bo) from dst order "
      "by rowid";
  const std::string same =
      "drop table if exists dst; create table dst (id integer primary key, i integer, r real, "
      "t text, d date, bo integer, b blob, u)";
  for (int perTransaction : {7, 1000000}) {
    SCOPED_TRACE(perTransaction);
    SetRowsPerTransaction(perTransaction);
    const TBoth both = RunBoth(session, [&] { TargetSql(same); }, values);
    EXPECT_TRUE(both.Direct.Ok);
    EXPECT_GT(both.Direct.DirectRows, 0);
    EXPECT_EQ(both.RowByRow.DirectRows, 0);
    EXPECT_EQ(both.DirectRows, both.RowByRowRows);
    EXPECT_EQ(both.DirectRows,
              SourceRows(values.substr(0, values.find(" from ")) + " from src order by rowid"));
    ASSERT_EQ(both.Direct.Result.Items.size(), 1u);
    ASSERT_EQ(both.RowByRow.Result.Items.size(), 1u);
    const auto& kept = both.Direct.Result.Items[0].KeptAsStored;
    EXPECT_EQ(kept, both.RowByRow.Result.Items[0].KeptAsStored);
    // Per copy of kRows: '(42)' and 'N/A' in i; '-' in r; 'N/A' in bo;
    // and the 'abc' of row 7.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0], std::make_pair(std::string("i"), TRowCount(20 * 2 + 1)));
    EXPECT_EQ(kept[1], std::make_pair(std::string("r"), TRowCount(20)));
    EXPECT_EQ(kept[2].first, "bo");
  }
}

// Rows the target table drops without an error are not stored: both
// copies reject the same rows into the bad file with the reason, and the
// copy inside SQLite goes on row by row from the batch that lost rows. A
// generated column of the target is computed, never written.
TEST_F(DirectCopyTest, RowsTheTargetDropsAreRejectedAlikeByBothCopies) {
  MakeSource(3, 0, 20);
  for (int perTransaction : {10, 1000000}) {
    SCOPED_TRACE(perTransaction);
    SetRowsPerTransaction(perTransaction);
    const auto makeTarget = [this] {
      TargetSql(
          "drop table if exists dst; create table dst (id integer primary key, i integer, "
          "r real, t text unique on conflict ignore, d date, bo boolean, b blob, u, "
          "g text generated always as (t || '!') stored);"
          "create trigger no_five before insert on dst when new.id = 5 "
          "begin select raise(ignore); end");
    };
    makeTarget();
    Sink.Clear();
    const TRun direct = Run(Session());
    EXPECT_THAT(LogText(), HasSubstr("did not store the row"));
    makeTarget();
    const TRun rowByRow = RunRowByRow(Session());
    ExpectSameCopy(direct, rowByRow);
    EXPECT_EQ(direct.Result.Partly, 1);
    EXPECT_THAT(direct.BadFile, HasSubstr("\"5\","));
    EXPECT_EQ(TargetRows("select count(*) from dst where g is not t || '!'"),
              std::vector<std::string>{"0"});
    EXPECT_LT(direct.Stored.size(), size_t(20 + 27));
    EXPECT_EQ(direct.Result.TotalRows, TRowCount(direct.Stored.size()));
  }
}

TEST_F(DirectCopyTest, DatesOfEveryNotationAreStoredAlikeByBothCopies) {
  // Column d holds every notation and is detected value by value; a holds
  // two-digit years of the last century for "auto detect"; n is named.
  const RegionalSettingsScope english(EnglishSettings());
  SourceSql("create table src (id integer primary key, d text, a text, n text)");
  std::vector<std::string> expected;
  int id = 0;
  for (const TNotationCase& c : NotationCases) {
    ++id;
    const std::string d = "'" + ReplaceAll(c.Text, "'", "''") + "'";
    const std::string day = IntToStr(id % 28 + 1);
    SourceSql("insert into src values (" + IntToStr(id) + ", " + d + ", '4/" + day +
              "/85 9:05:03 PM', '" + day + ".4.2023')");
    expected.push_back(IntToStr(id) + "|" + c.Stored + "|1985-04-" + (day.size() == 1 ? "0" : "") +
                       day + " 21:05:03|2023-04-" + (day.size() == 1 ? "0" : "") + day);
  }
  const auto makeTarget = [this] {
    TargetSql(
        "drop table if exists dst; "
        "create table dst (id integer primary key, d datetime, a datetime, n date)");
  };
  const std::string session =
      WriteSession("dates.uld",
                   "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                   "SourceTable=src\r\nDestTable=dst\r\nLoadType=Append\r\nErrorsToAllow=0\r\n"
                   "DestFields=id;integer;;|d;datetime;detect per record;|a;datetime;auto detect;|"
                   "n;date;dd.mm.yyyy;\r\n");
  const TBoth both = RunBoth(session, makeTarget, "select id, d, a, n from dst order by id");
  EXPECT_TRUE(both.Direct.Ok);
  EXPECT_EQ(both.Direct.DirectRows, id);
  EXPECT_EQ(both.RowByRow.DirectRows, 0);
  EXPECT_EQ(both.DirectRows, both.RowByRowRows);
  EXPECT_EQ(both.DirectRows, expected);
}

TEST_F(DirectCopyTest, DateTextsMetAgainAreStoredAsTheFirstTime) {
  // Each text comes back many times, in changing company: in d (detected
  // value by value), in n (one named format, which some texts do not
  // fit) and in i (ISO dates and times, kept as they are but for those
  // that are no dates).
  const RegionalSettingsScope english(EnglishSettings());
  SourceSql("create table src (id integer primary key, d text, n text, i text)");
  const char* const named[] = {"17.11.2005", "1.2.2003", "31.02.2020", "N/A", "", " 5.6.2007 ",
                               "2005-11-17", "(null)"};
  const char* const iso[] = {"2009-02-22", "1992-03-10 00:00:24", "2020-02-30", "2024-02-29",
                             "null", "2009-02-22T10:00:00", "1899-12-30"};
  int id = 0;
  for (int pass = 0; pass < 3; ++pass)
    for (const TNotationCase& c : NotationCases) {
      ++id;
      SourceSql("insert into src values (" + IntToStr(id) + ", '" + ReplaceAll(c.Text, "'", "''") +
                "', '" + named[size_t(id) % std::size(named)] + "', '" +
                iso[size_t(id * (pass + 1)) % std::size(iso)] + "')");
    }
  const auto makeTarget = [this] {
    TargetSql("drop table if exists dst; "
              "create table dst (id integer primary key, d datetime, n date, i datetime)");
  };
  const std::string session =
      WriteSession("again.uld",
                   "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                   "SourceTable=src\r\nDestTable=dst\r\nLoadType=Append\r\nErrorsToAllow=0\r\n"
                   "DestFields=id;integer;;|d;datetime;detect per record;|n;date;dd.mm.yyyy;|"
                   "i;datetime;auto detect;\r\n");
  const TBoth both = RunBoth(
      session, makeTarget,
      "select id, quote(d), quote(n), quote(i), typeof(d) || typeof(n) || typeof(i) from dst "
      "order by id");
  EXPECT_TRUE(both.Direct.Ok);
  EXPECT_EQ(both.Direct.DirectRows, id);
  EXPECT_EQ(both.DirectRows, both.RowByRowRows);
  EXPECT_EQ(both.Direct.Result.Succeeded, both.RowByRow.Result.Succeeded);
  EXPECT_EQ(both.Direct.BadFile, both.RowByRow.BadFile);
}

TEST_F(DirectCopyTest, AutoDetectReadsTheOrderTheWholeColumnShowsAndCountsWhatItCannotRead) {
  // 1,200 rows sorted by date, four a day from 2023-01-01: the first 48
  // read day first as well as month first. iso holds what d must become.
  using TOrder = TRegionalSettings::TDateOrder;
  const std::string day = "date('2023-01-01', '+' || ((x - 1) / 4) || ' days')";
  const std::string early = "date('2023-01-01', '+' || ((x - 1) % 12) || ' days', '+' || "
                            "((x - 1) / 12 % 12) || ' months')";
  const std::string at = "datetime(" + day + ", '+' || (x % 24) || ' hours', '+' || (x * 7 % 60) "
                         "|| ' minutes')";
  const struct {
    const char* Name;
    std::string Text;  // of the date
    std::string Iso;   // what it is stored as
    TOrder Region;
    std::string Broken;  // an update that breaks some values, or empty
    int64_t Unconverted;
    const char* First;  // the first of them
    bool Noted;         // the log says the regional order was taken
  } cases[] = {
      {"day first", "strftime('%d/%m/%Y', " + day + ")", day, TOrder::MonthFirst, "", 0, "",
       false},
      {"month first", "strftime('%m/%d/%Y', " + day + ")", day, TOrder::DayFirst, "", 0, "",
       false},
      {"month first, 24-hour time", "strftime('%m/%d/%Y %H:%M', " + at + ")",
       "strftime('%Y-%m-%d %H:%M', " + at + ")", TOrder::DayFirst, "", 0, "", false},
      {"ambiguous throughout, day-first region", "strftime('%d/%m/%Y', " + early + ")", early,
       TOrder::DayFirst, "", 0, "", true},
      {"ambiguous throughout, month-first region", "strftime('%m/%d/%Y', " + early + ")", early,
       TOrder::MonthFirst, "", 0, "", true},
      {"ISO", day, day, TOrder::DayFirst, "", 0, "", false},
      {"dotted", "strftime('%d.%m.%Y', " + day + ")", day, TOrder::MonthFirst, "", 0, "", false},
      {"wrong values", "strftime('%d/%m/%Y', " + day + ")", day, TOrder::MonthFirst,
       "update src set d = '31/02/2023' where id in (600, 601); "
       "update src set d = 'hello' where id = 900",
       3, "31/02/2023", false},
      // Every other value is stored as it came: the wrong one still counts.
      {"a wrong value among ISO dates", day, day, TOrder::MonthFirst,
       "update src set d = 'hello' where id = 900", 1, "hello", false},
  };
  // In batches of statements, and after a scan of the source in one.
  for (const int perTransaction : {100, 1000000})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", rows per transaction " + IntToStr(perTransaction));
    SetRowsPerTransaction(perTransaction);
    TRegionalSettings region = EnglishSettings();
    region.DateOrder = c.Region;
    const RegionalSettingsScope scope(region);
    SourceSql("drop table if exists src; create table src (id integer primary key, d text, iso);"
              "insert into src select x, " + c.Text + ", " + c.Iso +
              " from (with recursive c(x) as (select 1 union all select x + 1 from c "
              "where x < 1200) select x from c)");
    if (!c.Broken.empty()) SourceSql(c.Broken);
    const auto makeTarget = [this] {
      TargetSql("drop table if exists dst; "
                "create table dst (id integer primary key, d datetime, iso text)");
    };
    const std::string session = WriteSession(
        "detect.uld",
        "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
        "SourceTable=src\r\nDestTable=dst\r\nLoadType=Append\r\nErrorsToAllow=0\r\n"
        "DestFields=id;integer;;|d;datetime;auto detect;|iso;text;;\r\n");
    const TBoth both = RunBoth(session, makeTarget, "select id, quote(d) from dst order by id");
    EXPECT_TRUE(both.Direct.Ok);
    EXPECT_EQ(both.Direct.DirectRows, 1200);
    EXPECT_EQ(both.RowByRow.DirectRows, 0);
    EXPECT_EQ(both.DirectRows, both.RowByRowRows);
    EXPECT_EQ(TargetRows("select count(*) from dst where d is not iso"),
              std::vector<std::string>{IntToStr(c.Unconverted)});
    for (const TRun* run : {&both.Direct, &both.RowByRow}) {
      EXPECT_EQ(run->Unconverted, c.Unconverted);
      EXPECT_EQ(run->Log.find("regional date order") != std::string::npos, c.Noted) << run->Log;
      if (c.Unconverted == 0) continue;
      EXPECT_THAT(run->Log, HasSubstr("Date field d: " + IntToStr(c.Unconverted)));
      EXPECT_THAT(run->Log, HasSubstr("no notation of its date format"));
      EXPECT_THAT(run->Log, HasSubstr("the first: \"" + std::string(c.First) + "\"."));
      EXPECT_THAT(run->Log, HasSubstr(IntToStr(c.Unconverted) + " date value"));
    }
  }
}

TEST_F(DirectCopyTest, TheAttachedSourceCannotBeWrittenAndNamesAreQuoted) {
  const std::string table = "we\"ird ]name";
  const std::string column = "co'l\"umn";
  SourceSql("create table \"we\"\"ird ]name\" (\"co'l\"\"umn\" integer, rowid text)");
  SourceSql("insert into \"we\"\"ird ]name\" values (1, 'a'), (2, 'b')");
  TargetSql("create table \"we\"\"ird ]name\" (\"co'l\"\"umn\" integer, rowid text)");
  const TRun run = Run(WriteSession("names.uld",
                                    "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                                    "DestType=Table\r\nSourceTable=" +
                                        table + "\r\nDestTable=" + table +
                                        "\r\nLoadType=Append\r\n"),
                      false);
  EXPECT_TRUE(run.Ok);
  EXPECT_EQ(run.DirectRows, 2);
  EXPECT_EQ(TargetRows("select * from \"we\"\"ird ]name\" order by 1"),
            (std::vector<std::string>{"1|a", "2|b"}));

  TUniConnection& target = Target->GetConnection();
  target.AttachReadOnly(Source->GetConnection(), "src");
  for (const char* sql : {"insert into src.\"we\"\"ird ]name\" values (3, 'c')",
                          "delete from src.\"we\"\"ird ]name\"", "create table src.x (a)",
                          "drop table src.\"we\"\"ird ]name\"", "pragma src.user_version = 3"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(target.ExecSQL(sql), Exception);
  }
  target.Detach("src");
  EXPECT_EQ(SourceRows("select count(*) from \"we\"\"ird ]name\""),
            (std::vector<std::string>{"2"}));
  EXPECT_EQ(SourceRows("pragma user_version"), (std::vector<std::string>{"0"}));
}

}  // namespace
