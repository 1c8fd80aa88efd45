// The set wizards clicked through offscreen, as a user does: Similar Tables
// To 1 Table and Tables To Tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "TestSupport.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UFieldsMapper.h"
#include "UMapFieldsDlg.h"
#include "UNItemConvertSessionExecuteController.h"
#include "UNTo1Wizard.h"
#include "UPlanDlg.h"
#include "UNToNItemMapController.h"
#include "UNToNItemMapOptions.h"
#include "UNToNWizard.h"
#include "UProgressBatchOutputer.h"
#include "UStrUtils.h"
#include "UTableItemMapFiledsConfigColumnController.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

// Fixture for clicking through the set wizards: many similar tables into one table, and tables to
// tables, which adds a table-map step before its summary and run steps. SetUp seeds the source
// with a one-row notes table and two order tables of two and one rows, and each test adds the
// target tables it needs. NewSetWizard builds a wizard from convert-type options and installs it
// as the fixture's current wizard, replacing any earlier one; the map helpers then reach the
// tables-to-tables controller, options and field mapper through casts that hold only for that
// wizard. Tests check the map grid's texts, session files written and read back, the plan dialog,
// and rows counted in the target database.
class SetWizardTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    // Sorted by name the tables list as a_notes, orders_2023, orders_2024, which is why tests
    // uncheck a_notes by row 0; a_notes has no integer primary key.
    SourceSql(
        "create table a_notes(x text, y text);"
        "insert into a_notes values ('n', 'm');"
        "create table orders_2023(id integer primary key, amount real, note text);"
        "insert into orders_2023 values (1, 10.5, 'a'), (2, 20, 'b');"
        "create table orders_2024(id integer primary key, amount real, note text);"
        "insert into orders_2024 values (3, 30, 'c');");
  }

  // The reference is taken before the move: moving the unique_ptr leaves the wizard where it is,
  // so the reference stays valid while Wizard owns it.
  template <class W>
  W& NewSetWizard(const char* kind) {
    auto options = TConvertTypeOptions::CreateFromConvertType(kind);
    auto wizard = std::make_unique<W>(*options, *Factory, Manager);
    W& made = *wizard;
    Wizard = std::move(wizard);
    return made;
  }
  TNTo1Wizard& NewNTo1Wizard() { return NewSetWizard<TNTo1Wizard>("TableSetToTable"); }
  TNToNWizard& NewNToNWizard() { return NewSetWizard<TNToNWizard>("TableSetToTableSet"); }
  // Step indices of the tables-to-tables wizard: the table map is at index 2, so its summary and
  // run steps have their own indices, used in place of kSummary and kConvert.
  static constexpr int kMap = 2, kSetSummary = 3, kSetConvert = 4;
  TNToNItemMapController& MapController() {
    // The cast holds only when the current wizard is a TNToNWizard.
    return static_cast<TNToNItemMapController&>(Wizard->ViewConfiguration().ItemMapController());
  }
  TNToNItemMapOptions& MapOptions() {
    return static_cast<TNToNItemMapOptions&>(Wizard->Session().ItemMapOptions());
  }
  // The field mapper whose Exec tests replace to drive the map-fields dialog.
  TFieldsMapper& Mapper() { return MapController().FieldsColumn().FieldsMapper(); }
  // Clicks a cell of the table map as a user does.
  void ClickMapCell(int row, int column) {
    QTableWidget* grid = Grid(kMap, "grdTables");
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    // A real mouse click at the cell's centre on the viewport, so the grid's own click handling
    // opens editors and dialogs.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  std::string MapText(int row, int column) {
    return Grid(kMap, "grdTables")->item(row, column)->text().toStdString();
  }
  QTableWidget* Grid(int step, const char* name) { return Control<QTableWidget>(step, name); }
  void Check(int step, const char* grid, int row, bool on) {
    // Column 0 of the named grid holds each row's check.
    Grid(step, grid)->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  std::string Memo() {
    return Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  }
  long long TargetCount(const std::string& table) {
    // table goes into the SQL unquoted, so only plain names fit here.
    return QueryInt(Dir.File("target.db"), "select count(*) from " + table);
  }
};

TEST_F(SetWizardTest, SimilarTablesShowTheFirstCheckedTableAndGoIntoOneTable) {
  TargetSql("create table orders(id integer primary key, amount real, note text);");
  NewNTo1Wizard().Start();
  ASSERT_EQ(Current(), kSource);
  EXPECT_FALSE(Control<QPushButton>(kSource, "btnBack")->isVisible());
  // The source schema box stays hidden for this source.
  EXPECT_FALSE(Control<QComboBox>(kSource, "cbbSourceSchema")->isVisible());
  QTableWidget* tables = Grid(kSource, "grdTableList");
  ASSERT_EQ(tables->rowCount(), 3);
  EXPECT_EQ(tables->item(0, 1)->text(), "a_notes");
  EXPECT_EQ(tables->item(0, 0)->checkState(), Qt::Checked);

  // Nothing checked is refused.
  Click(kSource, "btnSelectNone");
  Click(kSource, "btnNext");
  EXPECT_EQ(TakeMessage(), "Please select items.");
  EXPECT_EQ(Current(), kSource);

  Click(kSource, "btnSelectAll");
  // Leaves orders_2023 and orders_2024; the fields grid then shows the first checked table's
  // fields, orders_2023's id, amount and note.
  Check(kSource, "grdTableList", 0, false);
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  QTableWidget* fields = Grid(kTarget, "grdFields");
  ASSERT_EQ(fields->rowCount(), 3);
  EXPECT_EQ(fields->item(0, 1)->text(), "id");
  EXPECT_EQ(fields->item(2, 1)->text(), "note");

  Choose(kTarget, "cbbDestTable", "orders");
  Choose(kTarget, "cbbLoadType", "Append");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);

  // Append adds the two 2023 rows and the one 2024 row to the empty orders, 3 in all, with id 3
  // keeping note c.
  EXPECT_EQ(TargetCount("orders"), 3);
  EXPECT_EQ(
      QueryInt(Dir.File("target.db"), "select count(*) from orders where id = 3 and note = 'c'"),
      1);
  auto& run = static_cast<TNItemConvertSessionExecuteController&>(
      Wizard->ViewConfiguration().ExecuteController());
  // One item per checked table, so the batch outputer counts 2 and the batch bar is full.
  EXPECT_EQ(run.BatchOutputer().ItemsDone(), 2);
  EXPECT_EQ(Control<QProgressBar>(kConvert, "pbBatch")->value(),
            Control<QProgressBar>(kConvert, "pbBatch")->maximum());
  const std::string memo = Memo();
  EXPECT_NE(memo.find("orders_2023"), std::string::npos) << memo;
  EXPECT_NE(memo.find("orders_2024"), std::string::npos) << memo;
  // The caption is compared without its mnemonic ampersand.
  EXPECT_EQ(Control<QPushButton>(kConvert, "btnView")->text().remove(QChar('&')), "View");
}

TEST_F(SetWizardTest, TablesToTablesCreatesTheMissingTableWithKeyAndIndexesAndShowsItAfterwards) {
  // products brings a primary key and an index, which the created target table is later checked to
  // carry.
  SourceSql(
      "create table products(id integer primary key, title text not null, price real);"
      "create index products_title on products(title);"
      "insert into products values (1, 'pen', 1.5), (2, 'ink', 3);");
  TargetSql(
      "create table orders_2023(id integer primary key, amount real, note text, extra text);");
  NewNToNWizard().Start();
  ASSERT_EQ(Current(), kSource);
  QTableWidget* tables = Grid(kSource, "grdTableList");
  ASSERT_EQ(tables->rowCount(), 4);
  Check(kSource, "grdTableList", 0, false);  // a_notes
  Check(kSource, "grdTableList", 2, false);  // orders_2024
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  // Only orders_2023 exists in the target, so the target list shows one table.
  EXPECT_EQ(Grid(kTarget, "grdTableList")->rowCount(), 1);
  Control<QRadioButton>(kTarget, "rbAppend")->click();
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kMap) << TakeMessage();

  QTableWidget* map = Grid(kMap, "grdTables");
  ASSERT_EQ(map->rowCount(), 2);
  // A fresh map hides the include column, unlike a map loaded from a session file.
  EXPECT_TRUE(map->isColumnHidden(0));
  EXPECT_EQ(MapText(0, 1), "orders_2023");
  EXPECT_EQ(MapText(0, 2), "orders_2023");
  EXPECT_EQ(MapText(0, 3), "by name");
  EXPECT_EQ(MapText(1, 1), "products");
  // products has no target table, so its row proposes To Be Created with every column copied at
  // run time, and its fields cannot be mapped yet.
  EXPECT_EQ(MapText(1, 2), "To Be Created");
  EXPECT_EQ(MapText(1, 3), "all columns, at run");
  ClickMapCell(1, 3);
  EXPECT_EQ(TakeMessage(), "Choose the target table of this row before its fields.");

  // One click on a destination opens its list; a choice shows at once.
  auto chooseDest = [&](int row, const QString& table) {
    ClickMapCell(row, 2);
    // The editor combo is a child of the grid, found by name; FlushDeletes makes sure the previous
    // editor is gone before the next search.
    auto* box = map->findChild<QComboBox*>("cbbDestItem");
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findText(table));
    emit box->activated(box->currentIndex());
    FlushDeletes();  // the closed list goes
  };
  chooseDest(1, "orders_2023");
  EXPECT_EQ(MapText(1, 2), "orders_2023");
  EXPECT_EQ(MapText(1, 3), "by name");
  chooseDest(1, "To Be Created");
  EXPECT_EQ(MapText(1, 3), "all columns, at run");

  // The existing table without a stored map is mapped by name by the run.
  Click(kMap, "btnNext");
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  EXPECT_EQ(MapText(0, 3), "by name");
  // No map is stored for orders_2023, so the run matches its columns by name.
  EXPECT_EQ(MapOptions().DestColumnOptions().GetFieldsMap("orders_2023"), "");
  Click(kSetSummary, "btnNext");
  ASSERT_EQ(Current(), kSetConvert);
  // This wizard's run step captions the view button View Last.
  EXPECT_EQ(Control<QPushButton>(kSetConvert, "btnView")->text().remove(QChar('&')), "View Last");

  EXPECT_EQ(TargetCount("orders_2023"), 2);
  EXPECT_EQ(TargetCount("products"), 2);
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select pk from pragma_table_info('products') where name = 'id'"),
            1);
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select count(*) from sqlite_master where type = 'index' and "
                     "tbl_name = 'products' and sql like '%title%'"),
            1);
  // Two items succeeded, one per checked table.
  EXPECT_EQ(Wizard->ViewConfiguration().ExecuteController().Executor().LastResult().Succeeded, 2);

  // Back on the map step the created table is a destination like the other.
  Click(kSetConvert, "btnBack");
  Click(kSetSummary, "btnBack");
  ASSERT_EQ(Current(), kMap);
  EXPECT_EQ(MapText(1, 2), "products");
  // products now exists and has a stored map, so the row reads mapped.
  EXPECT_EQ(MapText(1, 3), "mapped");

  // A table none of whose columns is named like a field must be mapped by
  // hand: the check names it.
  TargetSql("drop table orders_2023; create table orders_2023(a integer, b text, c text, d text);");
  // The target step's radio button is still reachable while the map step is current.
  Control<QRadioButton>(kTarget, "rbReplace")->click();
  Click(kMap, "btnNext");
  // Rows are counted from 1 in the message: grid row 0 is Row 1.
  EXPECT_EQ(TakeMessage(), "Row 1 (orders_2023): no column is copied; map its fields to the target's.");
  EXPECT_EQ(Current(), kMap);
}

TEST_F(SetWizardTest, MapFieldsOkStoresCancelKeepsAndHostileNamesSurviveTheSessionFile) {
  // The names carry characters such as the ; and | that separate a session file's TableMaps
  // entries, and must survive saving and loading.
  SourceSql(
      "create table \"t;a|b,c=d\"(\"c=1,x\" integer, \"d;e|f\" text, \"g#h\" text);"
      "insert into \"t;a|b,c=d\" values (1, 'one', 'x'), (2, 'two', 'y');");
  TargetSql("create table \"t;a|b,c=d\"(\"c=1,x\" integer, \"d;e|f\" text, \"g#h\" text);");
  NewNToNWizard().Start();
  Click(kSource, "btnSelectNone");
  // Sorted last, the hostile table is row 3.
  Check(kSource, "grdTableList", 3, true);
  ASSERT_EQ(Grid(kSource, "grdTableList")->item(3, 1)->text(), "t;a|b,c=d");
  Click(kSource, "btnNext");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kMap) << TakeMessage();
  ASSERT_EQ(MapText(0, 2), "t;a|b,c=d");

  const std::string source = "t;a|b,c=d";
  auto& maps = MapOptions().DestColumnOptions();
  // OK stores the grid as the user left it: the third column left out.
  Mapper().Exec = [](TMapFieldsDlg& dialog) {
    QTableWidget* grid = dialog.Grid();
    // One grid row per source field, with the include check in column 0.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(1, 1)->text(), "d;e|f");
    grid->item(2, 0)->setCheckState(Qt::Unchecked);
    dialog.OkButton()->click();
    return dialog.result();
  };
  ClickMapCell(0, 3);
  // This non-empty stored map is what the later steps compare against.
  const std::string stored = maps.GetFieldsMap(source);
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(MapText(0, 3), "mapped");

  // Cancel leaves it exactly, whatever was changed in the dialog.
  bool shown = false;
  Mapper().Exec = [&shown](TMapFieldsDlg& dialog) {
    QTableWidget* grid = dialog.Grid();
    // The dialog reopens with the stored map, so the third field shows unchecked; checking all and
    // cancelling must change nothing.
    shown = grid->item(2, 0)->checkState() == Qt::Unchecked;
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Checked);
    dialog.CancelButton()->click();
    return dialog.result();
  };
  ClickMapCell(0, 3);
  EXPECT_TRUE(shown);
  EXPECT_EQ(maps.GetFieldsMap(source), stored);

  // OK refuses a grid whose check fails, and stores nothing then.
  Mapper().Exec = [this](TMapFieldsDlg& dialog) {
    QTableWidget* grid = dialog.Grid();
    for (int r = 0; r < grid->rowCount(); ++r) grid->item(r, 0)->setCheckState(Qt::Unchecked);
    dialog.OkButton()->click();
    // OK with nothing ticked shows the message and leaves the dialog open, so Cancel is pressed to
    // end it.
    EXPECT_EQ(TakeMessage(), "Tick at least one field to copy.");
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);
    dialog.CancelButton()->click();
    return dialog.result();
  };
  ClickMapCell(0, 3);
  EXPECT_EQ(maps.GetFieldsMap(source), stored);

  // Through the session file and back.
  Click(kMap, "btnNext");
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  // SaveAs names the file before SaveSession writes it; the file is then reopened into a fresh
  // wizard, which resumes at the summary step.
  SaveAs = SessionFile("hostile.ula");
  ASSERT_TRUE(Wizard->ViewConfiguration().SaveSession());
  NewNToNWizard().OpenSessionFile(SaveAs);
  EXPECT_EQ(Current(), kSetSummary);
  EXPECT_EQ(MapOptions().DestColumnOptions().GetFieldsMap(source), stored);
  ASSERT_EQ(MapOptions().Items.size(), 1u);
  EXPECT_EQ(MapOptions().Items[0].SourceName, source);
  Click(kSetSummary, "btnNext");
  // g#h was left out of the stored map, so both copied rows have it NULL.
  EXPECT_EQ(
      QueryInt(Dir.File("target.db"), "select count(*) from \"t;a|b,c=d\" where \"g#h\" is null"),
      2);
}

// The choice "each table's integer primary key" is refused with Replace,
// saved and reopened with Append, and each table then goes on from its own
// largest key in the target.
TEST_F(SetWizardTest, IncrementalByEachTablesIntegerKeyGoesOnFromTheTarget) {
  NewNToNWizard().Start();
  ASSERT_EQ(Current(), kSource);
  Check(kSource, "grdTableList", 0, false);  // a_notes: no integer primary key
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  // With Replace the integer-key choice is refused and the step stays; the message points to
  // Append.
  Control<QCheckBox>(kTarget, "chkIncrementalIntegerKey")->setChecked(true);
  Control<QRadioButton>(kTarget, "rbReplace")->click();
  Click(kTarget, "btnNext");
  EXPECT_EQ(Current(), kTarget);
  EXPECT_TRUE(ContainsText(TakeMessage(), "choose Append"));
  Control<QRadioButton>(kTarget, "rbAppend")->click();
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kMap) << TakeMessage();
  Click(kMap, "btnNext");
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  SaveAs = SessionFile("incremental.ula");
  ASSERT_TRUE(Wizard->ViewConfiguration().SaveSession());
  // The saved session records the choice under IncrementalIntegerKey.
  EXPECT_TRUE(ContainsText(ReadFile(SaveAs), "IncrementalIntegerKey=-1"));
  Click(kSetSummary, "btnNext");
  ASSERT_EQ(Current(), kSetConvert);
  // The first run fills the target with 2 and 1 rows.
  EXPECT_EQ(TargetCount("orders_2023"), 2);
  EXPECT_EQ(TargetCount("orders_2024"), 1);

  // A new source row with id 5, above the target's largest id 2, is the only row the second run
  // should copy.
  SourceSql("insert into orders_2023 values (5, 50, 'e');");
  NewNToNWizard().OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  // The reopened session restores the checkbox on the target step.
  EXPECT_TRUE(Control<QCheckBox>(kTarget, "chkIncrementalIntegerKey")->isChecked());
  Click(kSetSummary, "btnNext");
  const TConvertRunResult& run =
      Wizard->ViewConfiguration().ExecuteController().Executor().LastResult();
  ASSERT_TRUE(run.AllSucceeded());
  ASSERT_EQ(run.Items.size(), 2u);
  // orders_2023 copies just id 5, keyed on id; orders_2024 has nothing above 3 and copies none, so
  // the totals become 3 and 1.
  EXPECT_EQ(run.Items[0].Rows, 1);
  EXPECT_EQ(run.Items[0].IncrementalColumn, "id");
  EXPECT_EQ(run.Items[1].Rows, 0);
  EXPECT_EQ(TargetCount("orders_2023"), 3);
  EXPECT_EQ(TargetCount("orders_2024"), 1);
}

TEST_F(SetWizardTest, ALoadedMapShowsItsUnselectedRowsAsNotCopied) {
  TargetSql("create table orders_2023(id integer primary key, amount real, note text);");
  const std::string file = SessionFile("kept.ula");
  // A hand-written session: TableMaps separates rows by | and each row's parts by ;, and the row
  // led by 0 is the one that shows unchecked.
  WriteFile(file,
            "[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
            "SelectedItems=orders_2023\n"
            "TableMaps=-1;orders_2023;orders_2023|0;orders_2024;To Be Created\n"
            "LoadType=Append\n");
  auto kind = TConvertTypeOptions::CreateFromSessionFile(file);
  Wizard = std::make_unique<TNToNWizard>(*kind, *Factory, Manager);
  Wizard->OpenSessionFile(file);
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  QTableWidget* map = Grid(kMap, "grdTables");
  ASSERT_EQ(map->rowCount(), 2);
  // A loaded map shows the include column, so the unchecked row is visible as such.
  EXPECT_FALSE(map->isColumnHidden(0));
  EXPECT_EQ(map->item(1, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(MapText(1, 3), "not copied");
  EXPECT_EQ(MapText(0, 3), "by name");
  Click(kSetSummary, "btnNext");
  // orders_2024 takes no part: orders_2023 gets its 2 rows and no orders_2024 table is created.
  EXPECT_EQ(TargetCount("orders_2023"), 2);
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select count(*) from sqlite_master where name = 'orders_2024'"),
            0);
  // Saved again, the row that takes no part is still there.
  SaveAs = file;
  ASSERT_TRUE(Wizard->ViewConfiguration().SaveSession());
  EXPECT_NE(ReadFile(file).find("0;orders_2024;To Be Created"), std::string::npos)
      << ReadFile(file);
}

}  // namespace

TEST_F(SetWizardTest, PlanOfSimilarTablesShowsOnePagePerItemAndWritesNothing) {
  // orders already holds id 3, the key of orders_2024's only row.
  TargetSql("create table orders(id integer primary key, amount real, note text);"
            "insert into orders values (3, 1, 'old');");
  NewNTo1Wizard().Start();
  Click(kSource, "btnSelectAll");
  Check(kSource, "grdTableList", 0, false);
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  Choose(kTarget, "cbbDestTable", "orders");
  Choose(kTarget, "cbbLoadType", "Append");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  int pages = 0;
  QString second;
  // The plan dialog runs modally inside the click below; this timer polls every 10 ms until it is
  // the active modal widget, stops so it acts once, reads the pages and leaves by Back.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* view = qobject_cast<TPlanDlg*>(QApplication::activeModalWidget());
    if (!view) return;
    poll.stop();
    auto* tabs = view->findChild<QTabWidget*>("tabItems");
    pages = tabs->count();
    // Page 1 belongs to the second checked table, orders_2024.
    if (pages > 1) second = tabs->widget(1)->findChild<QLabel*>("lblRows")->text();
    view->findChild<QPushButton*>("btnBack")->click();
  });
  poll.start();
  Click(kSummary, "btnPlan");
  // Back returns to the summary without running.
  EXPECT_EQ(Current(), kSummary);
  EXPECT_EQ(pages, 2);
  // Row 3 of orders_2024 finds its key taken.
  EXPECT_EQ(second.toStdString(), "0 rows to copy, 1 row to reject.");
  // orders still holds its one row, so the plan wrote nothing.
  EXPECT_EQ(TargetCount("orders"), 1);
}

// Tables to tables: a table "To Be Created" is planned against the
// structure it would get, and after the plan the target has neither it nor
// any new row.
TEST_F(SetWizardTest, PlanOfTablesToTablesPlansTheTableToBeCreatedAndMakesNothing) {
  // products exists only in the source, so the map proposes creating it.
  SourceSql("create table products(id integer primary key, title text not null, price real);"
            "insert into products values (1, 'pen', 1.5), (2, 'ink', 3);");
  TargetSql("create table orders_2023(id integer primary key, amount real, note text);");
  NewNToNWizard().Start();
  Check(kSource, "grdTableList", 0, false);  // a_notes
  Check(kSource, "grdTableList", 2, false);  // orders_2024
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  Control<QRadioButton>(kTarget, "rbAppend")->click();
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kMap) << TakeMessage();
  ASSERT_EQ(MapText(1, 2), "To Be Created");
  Click(kMap, "btnNext");
  ASSERT_EQ(Current(), kSetSummary) << TakeMessage();
  std::vector<std::string> lines;
  QTimer poll;
  poll.setInterval(10);
  // The same polling as in the test above, here reading each page's row line.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* view = qobject_cast<TPlanDlg*>(QApplication::activeModalWidget());
    if (!view) return;
    poll.stop();
    auto* tabs = view->findChild<QTabWidget*>("tabItems");
    for (int i = 0; i < tabs->count(); ++i)
      lines.push_back(tabs->widget(i)->findChild<QLabel*>("lblRows")->text().toStdString());
    view->findChild<QPushButton*>("btnBack")->click();
  });
  poll.start();
  Click(kSetSummary, "btnPlan");
  EXPECT_EQ(Current(), kSetSummary);
  // One page per table: 2 rows each for orders_2023 and products, none rejected.
  EXPECT_EQ(lines, (std::vector<std::string>{"2 rows to copy, 0 rows to reject.",
                                             "2 rows to copy, 0 rows to reject."}));
  // Afterwards the target has neither new rows nor a products table.
  EXPECT_EQ(TargetCount("orders_2023"), 0);
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select count(*) from sqlite_master where name = 'products'"),
            0);
}
