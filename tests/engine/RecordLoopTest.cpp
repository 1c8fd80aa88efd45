/*
 * Tests TGridDataConverter's record loop copying the source connection's table to the
 * destination's, as CopyFixture sets them up. Each test builds source and target tables, runs
 * Execute and checks the TConvertStatus counts, the bad file, the log and the stored rows. Small
 * readers derived from TUniDBReader and TFilterDataReader misreport the count, shift row numbers
 * past two billion or throw mid-row, to drive the loop's edge cases. Per the comments in the
 * tests, a WAL-mode source is read row by row, while other sources may be copied by SQLite in
 * batches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CopyFixture.h"
#include "UAppConfig.h"
#include "UFilterDataReader.h"
#include "UGridDataConverter.h"

namespace {

class RecordLoopTest : public CopyFixture {
 protected:
  // The base SetUp runs first, then the converter is bound to the fixture's Item for the whole
  // test.
  void SetUp() override {
    CopyFixture::SetUp();
    Converter.SetConvertItem(&Item);
  }
  // Source s(id, name, amount) with rows 1..rows; amount is 'x' (no number)
  // for the ids in bad.
  void MakeSource(int rows, const std::string& bad = "") {
    // bad is pasted into an SQL in (...) list, and SQLite accepts the empty list the default
    // gives. amount is id followed by ".5" (17 gives 17.5), or 'x' for the listed ids. The
    // recursive base row 1 is always inserted, even for rows 0.
    Src.ExecSQL(
        "create table s(id integer, name text, amount text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(rows) + ") insert into s select i, 'name ' || i, case when i in (" + bad +
        ") then 'x' else i || '.5' end from n");
    UseSourceTable("s");
  }
  // amount is real by default, so an 'x' value fails when it is set.
  void MakeTarget(const std::string& columns = "id integer primary key, name text, amount real") {
    Dst.ExecSQL("create table d(" + columns + ")");
    UseDestTable("d");
  }
  // Returns the count as text, so tests compare against strings such as "9997".
  std::string Rows(const std::string& where = "1") {
    return Scalar(Dst, "select count(*) from d where " + where);
  }

  TGridDataConverter Converter;
};

TEST_F(RecordLoopTest, CopiesGoodRowsAndSendsBadRowsToTheBadFile) {
  // Three rows of 10000 carry 'x'. The error names source row 17 and column 2. The closing summary
  // gives record index 10001, one past the last row.
  MakeSource(10000, "17, 5000, 9999");
  MakeTarget();
  std::string errors;
  Converter.Status().OnError = [&](TConvertStatus& s) { errors += s.ErrorText + "\n"; };
  EXPECT_TRUE(Converter.Execute());

  const TConvertStatus& st = Converter.Status();
  EXPECT_EQ(Rows(), "9997");
  EXPECT_EQ(Rows("id in (17, 5000, 9999)"), "0");
  EXPECT_EQ(Rows("amount = id + 0.5"), "9997");
  EXPECT_EQ(st.ConvertedRows, 9997);
  EXPECT_EQ(st.ErrorCount, 3);
  EXPECT_EQ(st.TotalRows, 10000);
  EXPECT_EQ(st.SourceDesc, "From Table: s");
  EXPECT_EQ(st.DestDesc, "To Table: [d]");
  EXPECT_NE(errors.find("Set Value Error, at  Row 17, Col: 2 [amount], Value: x\r\n"
                        "Set value to field amount\r\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("On record index 10001, Please see the Bad File: " + Bad.FileName() + "."),
            std::string::npos)
      << errors;

  // The bad file is read back with a real CSV reader. It must hold exactly the three rejected
  // rows, with their source values unconverted.
  const auto csv = tabulo::test::RunShell(
      "python3 -c \"import csv,sys\n"
      "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
      "print(len(rows), [r[0] for r in rows], rows[0])\" '" +
      Bad.FileName() + "'");
  EXPECT_EQ(csv.Out, "3 ['17', '5000', '9999'] ['17', 'name 17', 'x']\n") << csv.Err;
}

// With a limit of 2 the third error stops the loop, so ErrorCount is 3 and DataIndex 3, while
// TotalRows still reports all 10 source rows.
TEST_F(RecordLoopTest, StopsWhenTheErrorLimitIsExceeded) {
  MakeSource(10, "1,2,3,4,5,6,7,8,9,10");
  MakeTarget();
  Item.Errors = 2;
  std::string messages;
  Converter.Status().OnMessage = [&](TConvertStatus& s) { messages += s.Message; };
  Converter.Execute();
  EXPECT_EQ(Converter.Status().ErrorCount, 3);
  EXPECT_EQ(Converter.DataIndex(), 3);
  EXPECT_EQ(messages, "Maxinum error count (2) exceeded. ");
  EXPECT_EQ(Converter.Status().TotalRows, 10);

  // Without a limit the whole source is read.
  Item.Errors = 0;
  // Errors = 0 means no limit, so all 10 rows are read and all 10 fail.
  Converter.Execute();
  EXPECT_EQ(Converter.Status().ErrorCount, 10);
  EXPECT_EQ(Converter.DataIndex(), 10);
}

TEST_F(RecordLoopTest, StopRequestEndsAfterTheCurrentRecordWithoutSettlingTheTotal) {
  MakeSource(10);
  // A source in WAL mode is read row by row, never copied by SQLite.
  Src.ExecSQL("pragma journal_mode = wal");
  MakeTarget();
  // Stop is requested from inside the progress callback. Only the 4 rows already converted are
  // stored.
  Converter.Status().OnProgress = [&](TConvertStatus& s) {
    if (s.ConvertedRows == 4) Converter.Stop();
  };
  Converter.Execute();
  EXPECT_TRUE(Converter.IsStopped());
  EXPECT_EQ(Rows(), "4");
  EXPECT_EQ(Converter.Status().TotalRows, 10);
}

TEST_F(RecordLoopTest, StopRequestEndsACopyBySqliteAfterItsBatch) {
  // The global configuration is copied so it can be restored after Execute.
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig config = saved;
  config.RowsPerTransaction = 3;
  TAppConfig::SetCurrent(config);
  MakeSource(10);
  MakeTarget();
  // On the batch path, a stop requested once 3 rows are converted ends the copy after that batch
  // of 3 (DirectRows).
  Converter.Status().OnProgress = [&](TConvertStatus& s) {
    if (s.ConvertedRows >= 3) Converter.Stop();
  };
  Converter.Execute();
  TAppConfig::SetCurrent(saved);
  EXPECT_TRUE(Converter.IsStopped());
  EXPECT_EQ(Converter.DirectRows(), 3);
  EXPECT_EQ(Rows(), "3");
  EXPECT_EQ(Converter.Status().TotalRows, 10);
}

// A reader that reports fewer rows than its source holds.
class TShortCountReader : public TUniDBReader {
 public:
  // Always reports 10, so the loop ends at row 10 although the table holds 15.
  TRowCount GetRecordCount() const override { return 10; }
};

TEST_F(RecordLoopTest, StopsOnceTheRowIndexPassesTheReportedTotal) {
  MakeSource(15);
  MakeTarget();
  TShortCountReader shortReader;
  shortReader.SetConnection(&Src);
  shortReader.SetSourceType("Table");
  shortReader.SetTableName("s");
  shortReader.SetSql("select * from s");
  Item.Reader = &shortReader;
  Converter.Execute();
  EXPECT_EQ(Rows(), "10");
}

// A source whose first rows lie far behind: its rows are numbered from
// Offset + 1 and its count includes the Offset rows before them, as for a
// table of more than two billion rows whose last rows are read.
class TFarRowsReader : public TFilterDataReader {
 public:
  // Adds Offset to row numbers and to a known count, and keeps -1 for an unknown count.
  TFarRowsReader(TDataReader* reader, TRowCount offset)
      : TFilterDataReader(reader), Offset(offset) {}
  TRowCount GetRowIndex() const override { return FDataReader->GetRowIndex() + Offset; }
  void GotoIndex(TRowCount row) override {
    // Any requested row at or below Offset maps to inner row 1. For example, row Offset + 2 maps
    // to inner row 2.
    FDataReader->GotoIndex(row <= Offset ? 1 : row - Offset);
  }
  TRowCount GetRecordCount() const override {
    const TRowCount inner = FDataReader->GetRecordCount();
    return inner < 0 ? -1 : inner + Offset;
  }
  TRowCount Offset;
};

TEST_F(RecordLoopTest, CountsRowsPastTwoBillionWithoutWrapping) {
  constexpr TRowCount kOffset = 2147483645;  // the 3rd row of the source is row 2^31
  struct Case {
    const char* Bad;
    TRowCount Converted, Errors;
  };
  // Bad "0" matches no id, so all 5 rows convert and ConvertedRows counts the Offset rows too
  // (kOffset + 5). Bad "4" rejects source row 2147483649. The summary then gives 2147483651, one
  // past row kOffset + 5.
  for (const Case& c : {Case{"0", kOffset + 5, 0}, Case{"4", kOffset + 4, 1}}) {
    SCOPED_TRACE(c.Bad);
    Src.ExecSQL("drop table if exists s");
    Dst.ExecSQL("drop table if exists d");
    MakeSource(5, c.Bad);
    MakeTarget();
    TFarRowsReader far(&Reader, kOffset);
    Item.Reader = &far;
    std::string errors;
    Converter.Status().OnError = [&](TConvertStatus& s) { errors += s.ErrorText; };
    Converter.Execute();
    const TConvertStatus& st = Converter.Status();
    EXPECT_EQ(st.ConvertedRows, c.Converted);
    EXPECT_EQ(st.ErrorCount, c.Errors);
    EXPECT_EQ(st.TotalRows, c.Errors ? kOffset + 5 : c.Converted);
    EXPECT_EQ(Rows(), std::to_string(5 - c.Errors));
    if (c.Errors) {
      EXPECT_NE(errors.find("On record index 2147483651, Please see the Bad File"),
                std::string::npos)
          << errors;
    }
    // far is local to this iteration, so Item must not keep pointing at it once the iteration
    // ends.
    Item.Reader = &Reader;
  }
}

// Stops the copy (EAbort) when the record loop reads the given row.
class TStopAtRowReader : public TFilterDataReader {
 public:
  TStopAtRowReader(TDataReader* reader, TRowCount row) : TFilterDataReader(reader), Row(row) {}
  TFieldValue FilteredFieldValue(int column) override {
    // Any column read of the chosen row throws EAbort before the value is produced.
    if (GetRowIndex() == Row) throw EAbort();
    return TFilterDataReader::FilteredFieldValue(column);
  }
  TRowCount Row;
};

// EAbort leaves Execute unchanged. It is not counted as an error, no text is recorded and no bad
// file is created.
TEST_F(RecordLoopTest, AStopRaisedInARowPassesThroughAndRejectsNothing) {
  MakeSource(5);
  MakeTarget();
  TStopAtRowReader stopping(&Reader, 3);
  Item.Reader = &stopping;
  EXPECT_THROW(Converter.Execute(), EAbort);
  EXPECT_EQ(Converter.Status().ErrorCount, 0);
  EXPECT_EQ(Converter.Status().ErrorText, "");
  EXPECT_FALSE(std::filesystem::exists(Bad.FileName()));
}

TEST_F(RecordLoopTest, AnEmptySourceSettlesTheTotalToZero) {
  MakeSource(0);
  // MakeSource(0) still inserts row 1 through the recursive base row, so the table is emptied
  // here.
  Src.ExecSQL("delete from s");
  MakeTarget();
  Converter.Execute();
  EXPECT_EQ(Converter.Status().ConvertedRows, 0);
  EXPECT_EQ(Converter.Status().TotalRows, 0);
  EXPECT_FALSE(std::filesystem::exists(Bad.FileName()));
}

// The check constraint fails every row. The log gives full lines for the first 20, one "Error
// Count>20" line, and the insert statement for the other 5.
TEST_F(RecordLoopTest, CapsTheLogLinesOfFailingRows) {
  MakeSource(25);
  MakeTarget("id integer primary key, name text, amount real check (amount < 0)");
  Converter.Execute();
  const std::string log = Log.GetText();
  EXPECT_EQ(Converter.Status().ErrorCount, 25);
  EXPECT_EQ(Count(log, "TGridDataConverter.ConvertOneRecord DataWriter.Write  Row "), 20u);
  EXPECT_EQ(Count(log, "TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"), 1u);
  EXPECT_EQ(Count(log, "[error]\tinsert into [d]"), 5u);
  EXPECT_EQ(Rows(), "0");
  // A write failure's description lists every column of the row.
  EXPECT_NE(Converter.Status().ErrorText.find("Please see the Bad File"), std::string::npos);
}

TEST_F(RecordLoopTest, DescribesAWriteFailureWithEveryColumn) {
  MakeSource(1);
  MakeTarget("id integer primary key, name text, amount real check (amount < 0)");
  std::string first;
  Converter.Status().OnError = [&](TConvertStatus& s) {
    if (first.empty()) first = s.ErrorText;
  };
  Converter.Execute();
  // rfind(..., 0) == 0 tests that the text starts with this description: the row, then each
  // column's value and length.
  EXPECT_EQ(first.rfind("Write Data Error, at:  Row 1\r\n"
                        "Col: 0  Value: 1  Length: 1\r\n"
                        "Col: 1  Value: name 1  Length: 6\r\n"
                        "Col: 2  Value: 1.5  Length: 3\r\n\r\n"
                        "insert into [d]",
                        0),
            0u)
      << first;
}

TEST_F(RecordLoopTest, AFailedFinalCommitIsNotReportedAsSuccess) {
  MakeSource(3);
  // The deferred foreign key is checked only at commit, so the failure arrives at the final
  // commit, after every row has been written.
  Dst.ExecSQL(
      "pragma foreign_keys = on; create table p(id integer primary key);"
      "create table d(id integer references p(id) deferrable initially deferred, name text,"
      " amount real)");
  UseDestTable("d");
  EXPECT_THROW(Converter.Execute(), Exception);
  EXPECT_EQ(Rows(), "0");
  EXPECT_FALSE(Dst.InTransaction());
}

TEST_F(RecordLoopTest, AConstraintThatRollsBackTheTransactionEndsTheItemInsteadOfLosingRows) {
  // Row 7 collides with row 3 on a column that rolls back on conflict: the
  // rows before it in the batch go with the transaction. Row by row (a WAL
  // source) and copied by SQLite, the item fails and nothing counts as
  // stored; the rows after it are not written outside a transaction.
  for (bool walSource : {true, false}) {
    // The loop runs the row-by-row path (WAL source) and the SQLite copy (delete journal) against
    // the same conflict.
    SCOPED_TRACE(walSource);
    Src.ExecSQL("drop table if exists s");
    Dst.ExecSQL("drop table if exists d");
    MakeSource(10);
    Src.ExecSQL(walSource ? "pragma journal_mode = wal" : "pragma journal_mode = delete");
    Src.ExecSQL("update s set name = 'name 3' where id = 7");
    MakeTarget("id integer primary key, name text unique on conflict rollback, amount real");
    try {
      Converter.Execute();
      ADD_FAILURE() << "the item must fail";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("the transaction was rolled back"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Rows(), "0");
    EXPECT_FALSE(Dst.InTransaction());
  }
}

TEST_F(RecordLoopTest, RefusesAnUpdateWithoutKeyBeforeAnyRow) {
  MakeSource(3);
  MakeTarget();
  Dst.ExecSQL("insert into d values (1, 'keep', 0)");
  // Update with the key column "nothing" must throw before any row is read, leaving the existing
  // row as "keep".
  UseDestTable("d", "Update", "nothing");
  EXPECT_THROW(Converter.Execute(), Exception);
  EXPECT_EQ(Scalar(Dst, "select name from d"), "keep");
}

// Values of every storage class pass through reader and writer unchanged.
TEST_F(RecordLoopTest, KeepsNullsIntegersRealsBlobsAndUnicode) {
  const std::string ddl = "create table f(u, i integer, r real, b blob, t text, n numeric)";
  // Rows mix NULL, the 64-bit extremes, the largest double, an integer beyond 2^53, blobs
  // including empty and zero blobs, and Unicode text.
  Src.ExecSQL(ddl +
              ";insert into f values"
              "(NULL, NULL, NULL, NULL, NULL, NULL),"
              "(9223372036854775807, -9223372036854775808, 0.1, x'00ff10', 'żółw 🐢', 1e300),"
              "(1.7976931348623157e308, 9007199254740993, 1e-300, x'', '', 12345678901234567),"
              "(x'00', 42, 3.141592653589793, zeroblob(3), 'null', 0.30000000000000004),"
              "('text', 0, -0.0, x'ff', '1899-12-30 00:00:00', -7)");
  Dst.ExecSQL(ddl);
  UseSourceTable("f");
  UseDestTable("f");
  Converter.Execute();
  EXPECT_EQ(Converter.Status().ErrorCount, 0) << Converter.Status().ErrorText;
  Dst.ExecSQL("attach database '" + Dir.File("source.db") + "' as src");
  const std::string typed =
      "select typeof(u), typeof(i), typeof(r), typeof(b), typeof(t), typeof(n), "
      "u, i, r, b, t, n from ";
  // The EXCEPT runs in both directions over typeof and value, so a changed storage class counts as
  // a difference even when the values compare equal.
  EXPECT_EQ(Scalar(Dst, "select count(*) from (" + typed + "src.f except " + typed + "main.f)"),
            "0");
  EXPECT_EQ(Scalar(Dst, "select count(*) from (" + typed + "main.f except " + typed + "src.f)"),
            "0");
  EXPECT_EQ(Scalar(Dst, "select count(*) from main.f"), "5");
}

}  // namespace
