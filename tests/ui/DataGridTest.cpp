/*
 * Tests a query-backed item model, the data grid and the view-data form over a temporary SQLite
 * file. The model reads result rows in fixed-size blocks, tells NULL from empty text and blobs,
 * and defers reads while the connection is held. The grid copies its selection in four modes, and
 * the form opens a query with a known row count and reaches distant rows without reading all of
 * them. OpenModel sets the query's connection, SQL and block size before opening it, and only then
 * hands the query to the model.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "UDbRegistration.h"
#include "UPanDBGrid.h"
#include "UQueryDataModel.h"
#include "USqliteDBDictionary.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UViewDataForm.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {
struct GridFixture : UiTest {
  GridFixture() {
    UiApp();
    Db = OpenSqlite(Dir.File("grid.db"));
  }
  void Exec(const std::string& sql) { Db->ExecSQL(sql); }
  // The rows of sql in the fixture's model, fetched 50 at a time.
  TQueryDataModel& OpenModel(const std::string& sql) {
    Query.SetConnection(Db.get());
    Query.SetSQL(sql);
    Query.SetFetchRows(50);
    Query.Open();
    Model.SetQuery(&Query);
    return Model;
  }
  // Fills t(n) with 1..rows in one transaction.
  void MakeNumbers(int rows) {
    Exec("create table t(n integer)");
    // A recursive common table expression yields 1..rows, so the whole fill is a single insert
    // statement.
    Exec("with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
         std::to_string(rows) + ") insert into t select x from c");
  }
  TempDir Dir;
  std::unique_ptr<TUniConnection> Db;
  TUniQuery Query;
  TQueryDataModel Model;
  TRecordedDialogs Dialogs;
};

// The point is in header viewport coordinates: along the section for position, halfway across the
// header for the other axis.
QPoint SectionCenter(QHeaderView* header, int section) {
  int pos = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
  return header->orientation() == Qt::Horizontal ? QPoint(pos, header->height() / 2)
                                                 : QPoint(header->width() / 2, pos);
}
}  // namespace

// Trace: 1000 rows with blocks of 50; opening shows 50 rows, one fetchMore shows 100 with row 99
// holding 100, and the vertical header numbers rows from 1.
TEST_F(GridFixture, ModelReadsRowsInBlocksAsTheyAreNeeded) {
  MakeNumbers(1000);
  TQueryDataModel& model = OpenModel("select n from t order by n");
  EXPECT_EQ(model.rowCount(), 50);
  EXPECT_TRUE(model.canFetchMore());
  model.fetchMore();
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.Value(99, 0), "100");
  model.FetchAll();
  EXPECT_EQ(model.rowCount(), 1000);
  EXPECT_FALSE(model.canFetchMore());
  EXPECT_EQ(model.headerData(999, Qt::Vertical).toString(), "1000");
}

// While a long piece of work holds the connection (the SQL window's worker
// thread uses it without a lock), the model reads nothing, also when a view
// asks; once the hold ends it reads what was asked and tells the views.
TEST_F(GridFixture, ModelReadsNothingWhileTheConnectionIsHeldAndCatchesUpAfter) {
  MakeNumbers(1000);
  TQueryDataModel& growing = OpenModel("select n from t order by n");
  TUniQuery countedQuery(Db.get());
  countedQuery.SetSQL("select n from t order by n");
  countedQuery.SetFetchRows(50);
  countedQuery.Open();
  TQueryDataModel counted;
  // Given a row count of 1000 up front, this model reports all rows while having read only the
  // first block.
  counted.SetQuery(&countedQuery, 1000);
  QSignalSpy changed(&counted, &QAbstractItemModel::dataChanged);
  {
    // The hold lasts until the closing brace; inside it neither a view request nor FetchAll reads
    // anything.
    TUniConnection::THold hold(*Db);
    EXPECT_FALSE(growing.canFetchMore());
    growing.fetchMore();
    growing.FetchAll();
    EXPECT_EQ(growing.rowCount(), 50);
    EXPECT_TRUE(counted.Value(500, 0).isEmpty());
    // Runs the event loop for 250 ms so that any deferred read would have had time to happen.
    QTest::qWait(250);
    EXPECT_EQ(growing.rowCount(), 50);
    EXPECT_EQ(changed.count(), 0);
  }
  // QTRY waits while the event loop runs, giving the model time to catch up after the hold ends.
  QTRY_COMPARE(growing.rowCount(), 100);
  QTRY_VERIFY(changed.count() > 0);
  EXPECT_EQ(counted.Value(500, 0), "501");
  EXPECT_EQ(growing.Value(99, 0), "100");
}

// Rows are read back in rowid order, which is insert order here.
TEST_F(GridFixture, ModelTellsNullFromEmptyTextAndKeepsBlobBytes) {
  Exec(
      "create table t(a); insert into t values (''), (NULL), ('x'), (x'00FF10'), "
      "(x'DEADBEEF'), (x'')");
  TQueryDataModel& model = OpenModel("select a from t order by rowid");
  ASSERT_EQ(model.rowCount(), 6);
  EXPECT_EQ(model.DisplayLabel(0), "a");
  // shown is the display text and grey reports whether a foreground colour is set.
  auto shown = [&](int row) { return model.data(model.index(row, 0)).toString(); };
  auto grey = [&](int row) {
    return model.data(model.index(row, 0), Qt::ForegroundRole).isValid();
  };
  // Empty text and NULL look different; NULL copies as empty text.
  EXPECT_FALSE(model.IsNull(0, 0));
  EXPECT_EQ(shown(0), "");
  EXPECT_FALSE(grey(0));
  EXPECT_TRUE(model.IsNull(1, 0));
  EXPECT_EQ(shown(1), "NULL");
  EXPECT_TRUE(grey(1));
  EXPECT_EQ(model.Value(1, 0), "");
  EXPECT_EQ(shown(2), "x");
  // Blobs: their exact size, their exact bytes.
  const struct {
    int Row;
    QByteArray Bytes;
    const char* Shown;
    const char* Copied;
  } blobs[] = {{3, QByteArray("\x00\xFF\x10", 3), "(BLOB, 3 bytes)", "00FF10"},
               {4, QByteArray("\xDE\xAD\xBE\xEF", 4), "(BLOB, 4 bytes)", "DEADBEEF"},
               {5, QByteArray(), "(BLOB, 0 bytes)", ""}};
  // Blobs display their size, copy as upper-case hex, and the empty blob x'' is still a blob of 0
  // bytes.
  for (const auto& b : blobs) {
    SCOPED_TRACE(b.Row);
    EXPECT_TRUE(model.IsBlob(b.Row, 0));
    EXPECT_EQ(model.Bytes(b.Row, 0), b.Bytes);
    EXPECT_EQ(shown(b.Row), b.Shown);
    EXPECT_TRUE(grey(b.Row));
    EXPECT_EQ(model.Value(b.Row, 0), b.Copied);
  }
}

// Each click picks a selection mode. A column copies its caption and values, each line ending in
// CRLF; a row copies tab-separated values with no caption or line end; a cell copies its value;
// all copies a header line and then every row.
TEST_F(GridFixture, CopySelectionPutsTheFourSelectionTextsOnTheClipboard) {
  Exec("create table t(a integer, b text); insert into t values (1, 'x'), (2, 'y')");
  TQueryDataModel& model = OpenModel("select a, b from t order by a");
  TPanDBGrid grid;
  grid.SetDataModel(&model);
  grid.resize(400, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QClipboard* clipboard = QGuiApplication::clipboard();

  QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                    SectionCenter(grid.horizontalHeader(), 1));
  EXPECT_EQ(grid.SelectOptions().Mode, TDBGridSelectOptions::smColumn);
  grid.CopySelection();
  EXPECT_EQ(clipboard->text(), "b\r\nx\r\ny\r\n");

  QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                    SectionCenter(grid.verticalHeader(), 1));
  EXPECT_EQ(grid.SelectOptions().Mode, TDBGridSelectOptions::smRow);
  grid.CopySelection();
  EXPECT_EQ(clipboard->text(), "2\ty");

  QRect cell = grid.visualRect(model.index(0, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(grid.SelectOptions().Mode, TDBGridSelectOptions::smCell);
  grid.CopySelection();
  EXPECT_EQ(clipboard->text(), "x");

  // The grid's first button child is taken to be its corner button.
  auto* corner = grid.findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  corner->click();
  EXPECT_EQ(grid.SelectOptions().Mode, TDBGridSelectOptions::smAll);
  grid.CopySelection();
  EXPECT_EQ(clipboard->text(), "a\tb\r\n1\tx\r\n2\ty\r\n");
}

// With 120 rows and blocks of 50, copying all must read the unfetched rows: 121 CRLFs count the
// header line plus 120 rows.
TEST_F(GridFixture, CopyingAllReadsRowsNotYetFetchedAndEmptyResultCopiesNothing) {
  MakeNumbers(120);
  TQueryDataModel& model = OpenModel("select n from t order by n");
  TPanDBGrid grid;
  grid.SetDataModel(&model);
  grid.findChild<QAbstractButton*>()->click();
  QString text = grid.SelectionText();
  EXPECT_EQ(text.count("\r\n"), 121);
  EXPECT_TRUE(text.endsWith("\r\n120\r\n"));

  TUniQuery none(Db.get());
  none.SetSQL("select n from t where n < 0");
  none.Open();
  TQueryDataModel empty;
  empty.SetQuery(&none);
  grid.SetDataModel(&empty);
  QGuiApplication::clipboard()->setText("before");
  // An empty result copies nothing, so the clipboard keeps its earlier text.
  grid.CopySelection();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

// The indicator column starts at least kIndicatorWidth wide and widens once row numbers reach five
// digits.
TEST_F(GridFixture, IndicatorColumnFitsFiveDigitsAfterTenThousandRows) {
  MakeNumbers(10000);
  TQueryDataModel& model = OpenModel("select n from t");
  TPanDBGrid grid;
  grid.SetDataModel(&model);
  int narrow = grid.IndicatorWidth();
  EXPECT_GE(narrow, TPanDBGrid::kIndicatorWidth);
  model.FetchAll();
  int wide = grid.IndicatorWidth();
  EXPECT_GE(wide, grid.verticalHeader()->fontMetrics().horizontalAdvance("10000"));
  EXPECT_GT(wide, narrow);
}

// With a million rows, the count label uses thousands separators and the model reports every row
// while having read only one block of 50.
TEST_F(GridFixture, ViewDataShowsAMillionRowsAndReachesTheLastWithoutReadingThemAll) {
  MakeNumbers(1000000);
  RegisterDbClasses();
  TSqliteDBDictionary dictionary;
  dictionary.SetConnection(Db.get());
  TViewDataForm form;
  form.BindConnection(Db.get(), &dictionary);
  form.OpenData("select * from [t]");
  EXPECT_EQ(form.RecordCountText(), "1,000,000 Records");
  auto* count = form.findChild<QLabel*>("lblRecordCount");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->text(), "1,000,000 Records");
  // Every row is a row of the grid (the scroll bar spans them all), but
  // only the first block is read.
  TQueryDataModel* model = form.Grid()->DataModel();
  EXPECT_EQ(model->rowCount(), 1000000);
  EXPECT_EQ(model->FetchedRows(), 50);
  EXPECT_EQ(model->Value(0, 0), "1");

  form.resize(600, 400);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The last-record button and Ctrl+End jump there.
  form.findChild<QAction*>("nbLast")->trigger();
  // Jumping to the last row gives it a value without reading the rows before it.
  EXPECT_EQ(form.Grid()->currentIndex().row(), 999999);
  EXPECT_EQ(model->Value(999999, 0), "1000000");
  QTest::keyClick(form.Grid(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form.Grid()->currentIndex().row(), 0);
  QTest::keyClick(form.Grid(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(form.Grid()->currentIndex().row(), 999999);
  EXPECT_EQ(model->Value(500000, 0), "500001");
  // After jumps to the end, start, end and middle, the rows read stay within kCachedBlocks blocks
  // of 50.
  EXPECT_LE(model->FetchedRows(), TQueryDataModel::kCachedBlocks * 50);
  // Numbers of the last rows fit the column fitted to the first.
  EXPECT_GE(form.Grid()->columnWidth(0), form.Grid()->fontMetrics().horizontalAdvance("1000000"));
}

// With no dictionary and a missing table, OpenData throws instead of showing an empty grid.
TEST_F(GridFixture, ViewDataReportsAFailingStatement) {
  TViewDataForm form;
  form.BindConnection(Db.get(), nullptr);
  EXPECT_THROW(form.OpenData("select * from missing"), std::exception);
}
