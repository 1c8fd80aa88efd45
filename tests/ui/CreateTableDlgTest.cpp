// The create-table dialog over the SQLite table creator, offscreen.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "TestSupport.h"
#include "UCreateTableCommand.h"
#include "UCreateTableDlg.h"
#include "USqliteTableCreator.h"
#include "UTableCreateHelper.h"
#include "UTableInfo.h"
#include "UUniQuery.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {

using Col = TCreateTableDlg::TColumnCol;

class CreateTableDlgTest : public UiTest {
 protected:
  // Members are built in declaration order, so Dir exists before Db opens its file and Db exists
  // before the executor is made from it.
  CreateTableDlgTest() : Db(OpenSqlite(Dir.File("target.db"))), Executor(MakeExecutor(Db.get())) {
    Creator.SetSqlExecutor(Executor.get());
    Dlg.SetTableCreator(&Creator);
    // The lambda captures this, so it must not outlive the fixture; the destructor clears it for
    // that reason.
    TCreateTableDlg::SetOutcomeHandler([this](const QString& m, bool error, const QString& sql) {
      Outcomes << m;
      OutcomeError = error;
      OutcomeSql = sql;
    });
    // The grids are found by object name and can be null if a name does not match, which the first
    // test asserts against.
    Columns = Dlg.findChild<QTableWidget*>("grdColumns");
    Indexes = Dlg.findChild<QTableWidget*>("grdIndexes");
  }
  ~CreateTableDlgTest() override { TCreateTableDlg::SetOutcomeHandler(nullptr); }

  // Passing key checks both Not Null and Primary Key, since the dialog clears a row's key when its
  // Not Null is unchecked.
  void AddColumn(const QString& name, const QString& type, const QString& def = {},
                 bool key = false, bool autoInc = false) {
    // With three rows this makes row 2 current, and the insert lands at row 3, so columns keep the
    // order of the calls; on an empty grid no cell is current and the first row becomes row 0.
    Columns->setCurrentCell(Columns->rowCount() - 1, 0);
    Dlg.InsertColumnRow();
    int r = Columns->currentRow();
    Columns->item(r, Col::ccName)->setText(name);
    Columns->item(r, Col::ccType)->setText(type);
    Columns->item(r, Col::ccDefault)->setText(def);
    if (key) Columns->item(r, Col::ccNotNull)->setCheckState(Qt::Checked);
    if (key) Columns->item(r, Col::ccPrimaryKey)->setCheckState(Qt::Checked);
    if (autoInc) Columns->item(r, Col::ccAutoIncrement)->setCheckState(Qt::Checked);
  }
  void AddIndex(const QString& name, const QString& columns, bool unique) {
    Indexes->setCurrentCell(Indexes->rowCount() - 1, 0);
    Dlg.InsertIndexRow();
    int r = Indexes->currentRow();
    Indexes->item(r, 0)->setText(name);
    Indexes->item(r, 1)->setText(columns);
    Indexes->item(r, 2)->setText(unique ? "UNIQUE" : "NON_UNIQUE");
  }
  // Joins the first `columns` values of each result row with "|"; a table_info row for a key
  // column reads "0|id|INTEGER|1||1", with an empty default between the bars.
  std::vector<std::string> Rows(const std::string& sql, int columns) {
    std::vector<std::string> rows;
    TUniQuery q(Db.get());
    q.SetSQL(sql);
    for (q.Open(); !q.Eof(); q.Next()) {
      std::string row;
      for (int c = 0; c < columns; ++c) row += (c ? "|" : "") + q.AsString(c);
      rows.push_back(row);
    }
    return rows;
  }

  TempDir Dir;
  std::unique_ptr<TUniConnection> Db;
  std::unique_ptr<TUniSqlExecutor> Executor;
  TSqliteTableCreator Creator;
  TRecordedDialogs Dialogs;
  TCreateTableDlg Dlg;
  QTableWidget* Columns;
  QTableWidget* Indexes;
  QStringList Outcomes;
  bool OutcomeError = false;
  QString OutcomeSql;
};

// Covers a key with auto-increment, text and numeric defaults, and one single-column and one
// two-column index in a single OK click.
TEST_F(CreateTableDlgTest, CreatesTheDesignedTableWithItsKeyIndexesAndDefaults) {
  ASSERT_NE(Columns, nullptr);
  ASSERT_NE(Indexes, nullptr);
  Dlg.SetTableName("orders");
  AddColumn("id", "INTEGER", "", true, true);
  AddColumn("city", "NVARCHAR(255)", "Oslo");
  AddColumn("code", "VARCHAR(255)");
  AddColumn("total", "REAL", "0");
  AddIndex("idx_city", "city", false);
  AddIndex("idx_code", "code,total", true);
  Dlg.findChild<QPushButton*>("btnOK")->click();
  EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join("; ").toStdString();
  EXPECT_TRUE(Dialogs.Errors.empty());
  ASSERT_EQ(Outcomes, QStringList{"Table created."});
  EXPECT_FALSE(OutcomeError);
  // The statement quotes the table name in square brackets.
  EXPECT_TRUE(OutcomeSql.startsWith("create table [orders]"));
  EXPECT_TRUE(Dlg.Created());
  EXPECT_EQ(Dlg.result(), QDialog::Accepted);

  // Columns are cid, name, type, notnull, default and pk; the text default is stored quoted as
  // 'Oslo', while the numeric 0 is unquoted.
  EXPECT_EQ(Rows("pragma table_info(orders)", 6),
            (std::vector<std::string>{"0|id|INTEGER|1||1", "1|city|NVARCHAR(255)|0|'Oslo'|0",
                                      "2|code|VARCHAR(255)|0||0", "3|total|REAL|0|0|0"}));
  // AUTOINCREMENT does not appear in table_info, so it is checked in the stored CREATE text
  // instead.
  EXPECT_EQ(Rows("select count(*) from sqlite_master where name = 'orders' "
                 "and sql like '%id%INTEGER%PRIMARY KEY AUTOINCREMENT%'",
                 1),
            std::vector<std::string>{"1"});
  // Each index name gets "_" and the table name appended, so idx_city becomes idx_city_orders; the
  // second field is 1 only for the UNIQUE index.
  EXPECT_EQ(Rows("select name, [unique] from pragma_index_list('orders') order by name", 2),
            (std::vector<std::string>{"idx_city_orders|0", "idx_code_orders|1"}));
  // The index columns keep the order they were typed in the cell.
  EXPECT_EQ(Rows("select name from pragma_index_info('idx_code_orders') order by seqno", 1),
            (std::vector<std::string>{"code", "total"}));
}

// Each case leaves exactly one problem in otherwise valid input, so only one message is expected.
TEST_F(CreateTableDlgTest, EachInputProblemShowsItsMessageAndKeepsTheDialogOpen) {
  struct TCase {
    const char* Table;
    std::vector<std::array<const char*, 3>> Cols;  // name, type, "pk" or ""
    std::vector<std::array<const char*, 2>> Idx;   // name, columns
    std::string Message;
  };
  // The name-rule messages come from the creator's own validators, so this test does not depend on
  // their wording; grid problems append " Row: N", counted from 1.
  const std::string badTable = Creator.ValidateTableName("my table");
  const std::string badField = Creator.ValidateFieldName("a-b") + " Row: 1";
  const std::string badIndex = Creator.ValidateIndexName("i x") + " Row: 1";
  // Only the table-name message is asserted non-empty, which guarantees that the "my table" case
  // is a real rejection.
  ASSERT_FALSE(badTable.empty());
  const TCase cases[] = {
      {"  ", {{"a", "TEXT", ""}}, {}, "Please input Table Name"},
      {"my table", {{"a", "TEXT", ""}}, {}, badTable},
      {"t", {}, {}, "No Field, Please add"},
      {"t", {{"a", "TEXT", ""}, {" ", "TEXT", ""}}, {}, "Please input Field Name, Row: 2"},
      {"t", {{"a-b", "TEXT", ""}}, {}, badField},
      {"t", {{"a", "", ""}}, {}, "Please select Data Type, Row: 1"},
      {"t", {{"a", "text", "pk"}}, {}, "can not set primary key to data type text"},
      {"t",
       {{"a", "TEXT", ""}, {"b", "TEXT", ""}, {"a", "TEXT", ""}},
       {},
       "Duplicate column name \"a\" at row 1 and row 3"},
      {"t", {{"a", "TEXT", ""}}, {{" ", "a"}}, "Please input Index Name, Row: 1"},
      {"t", {{"a", "TEXT", ""}}, {{"i x", "a"}}, badIndex},
      {"t", {{"a", "TEXT", ""}}, {{"i1", ""}}, "Please input Columns, Row: 1"},
      {"t",
       {{"a", "TEXT", ""}},
       {{"i1", "a"}, {"i1", "a"}},
       "Duplicate index name \"i1\" at row 1 and row 2"},
  };
  // A fresh dialog for each case keeps rows from an earlier case out of the grids; each insert
  // makes the new row current, so rows follow list order.
  for (const TCase& c : cases) {
    TCreateTableDlg dlg;
    dlg.SetTableCreator(&Creator);
    auto* cols = dlg.findChild<QTableWidget*>("grdColumns");
    auto* idx = dlg.findChild<QTableWidget*>("grdIndexes");
    dlg.findChild<QLineEdit*>("edtTableName")->setText(c.Table);
    for (const auto& col : c.Cols) {
      dlg.InsertColumnRow();
      int r = cols->currentRow();
      cols->item(r, Col::ccName)->setText(col[0]);
      cols->item(r, Col::ccType)->setText(col[1]);
      if (std::string(col[2]) == "pk") cols->item(r, Col::ccPrimaryKey)->setCheckState(Qt::Checked);
    }
    for (const auto& ix : c.Idx) {
      dlg.InsertIndexRow();
      int r = idx->currentRow();
      idx->item(r, 0)->setText(ix[0]);
      idx->item(r, 1)->setText(ix[1]);
    }
    // The dialog is shown so that isVisible after the click proves the dialog stayed open.
    Dialogs.Messages.clear();
    dlg.show();
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(Dialogs.Messages, QStringList{QString::fromStdString(c.Message)}) << c.Message;
    EXPECT_TRUE(dlg.isVisible()) << c.Message;
    EXPECT_FALSE(dlg.Created());
  }
  // With no outcome and an empty sqlite_master, no case got as far as creating anything.
  EXPECT_TRUE(Outcomes.isEmpty());
  EXPECT_TRUE(Rows("select name from sqlite_master", 1).empty());
}

// The type is echoed as typed ("Text"), and the refused key box is unchecked, leaving the tab
// widget on its first page.
TEST_F(CreateTableDlgTest, ALobKeyIsUncheckedWhenRefused) {
  Dlg.SetTableName("t");
  AddColumn("a", "Text", "", true);
  Dlg.findChild<QPushButton*>("btnOK")->click();
  EXPECT_EQ(Dialogs.Messages, QStringList{"can not set primary key to data type Text"});
  EXPECT_EQ(Columns->item(0, Col::ccPrimaryKey)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Dlg.findChild<QTabWidget*>("pcTable")->currentIndex(), 0);
}

// Unchecking Not Null in the grid clears the key and auto-increment of that same row.
TEST_F(CreateTableDlgTest, UncheckingNotNullClearsKeyAndAutoIncrement) {
  AddColumn("id", "INTEGER", "", true, true);
  Columns->item(0, Col::ccNotNull)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Columns->item(0, Col::ccPrimaryKey)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Columns->item(0, Col::ccAutoIncrement)->checkState(), Qt::Unchecked);
}

// Trace: "a" goes in at row 0 and "c" at row 1; with row 0 current, the next insert takes row 1
// and pushes "c" to row 2. Deleting with no current row shows a message, and deleting row 1
// removes "b".
TEST_F(CreateTableDlgTest, RowsAreInsertedAfterTheSelectionAndDeletedOnlyWhenSelected) {
  Dlg.InsertColumnRow();
  Columns->item(0, 0)->setText("a");
  Dlg.InsertColumnRow();
  Columns->item(1, 0)->setText("c");
  Columns->setCurrentCell(0, 0);
  Dlg.InsertColumnRow();
  EXPECT_EQ(Columns->currentRow(), 1);
  Columns->item(1, 0)->setText("b");
  EXPECT_EQ(Columns->item(2, 0)->text(), "c");
  Columns->setCurrentCell(-1, -1);
  Dlg.DeleteColumnRow();
  EXPECT_EQ(Dialogs.Messages, QStringList{"Please select the COLUMN you want to delete."});
  Columns->setCurrentCell(1, 0);
  Dlg.DeleteColumnRow();
  EXPECT_EQ(Columns->rowCount(), 2);
  EXPECT_EQ(Columns->item(1, 0)->text(), "c");
  // An empty index grid adds no message, so the count stays at 1.
  Dlg.DeleteIndexRow();  // an empty grid: nothing happens
  EXPECT_EQ(Dialogs.Messages.size(), 1);
  Dlg.InsertIndexRow();
  Indexes->setCurrentCell(-1, -1);
  Dlg.DeleteIndexRow();
  EXPECT_EQ(Dialogs.Messages.last(), "Please select the INDEX you want to delete.");
}

// With no name and no columns, viewing still produces create-table text and shows no message, so
// viewing does not validate.
TEST_F(CreateTableDlgTest, ViewSqlShowsTheStatementsWithoutCheckingOrRunning) {
  Dlg.findChild<QToolButton*>("btnChangeView")->click();
  EXPECT_TRUE(Dlg.SqlShown());
  EXPECT_EQ(Dlg.findChild<QToolButton*>("btnChangeView")->text(), "View SQL");
  EXPECT_TRUE(Dlg.SqlViewText().startsWith("create table"));
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  // Returns to the form before editing, then regenerates the SQL view from the grid.
  Dlg.ViewForm();
  Dlg.SetTableName("t");
  AddColumn("a", "INTEGER", "", true);
  Dlg.ViewSql();
  // The key flag set by AddColumn shows up as "not null" in the generated column.
  EXPECT_TRUE(Dlg.SqlViewText().contains("[a] INTEGER not null"))
      << Dlg.SqlViewText().toStdString();
  // No table exists afterwards, so viewing the SQL does not run it.
  EXPECT_TRUE(Rows("select name from sqlite_master", 1).empty());
}

// TTableInfo lists hold "field=value" entries; fields with no type entry are expected to appear as
// NVARCHAR(255).
TEST_F(CreateTableDlgTest, ReadOnlyShowsAStructureAndOkOnlyCloses) {
  TTableInfo info;
  info.FTableName = "Order Items (2023)";
  for (const char* n : {"a b", "a-b", "id"}) info.FFieldNames.Add(n);
  info.FFieldTypes.Add("id=INTEGER");
  info.FPrimaryKeys.Add("id=1");
  info.FNotNulls.Add("id=-1");
  info.FDefaultValues.Add("a b=x");
  info.FIndexes.Add("ix=a b,id");
  info.FIndexTypes.Add("ix=UNIQUE");
  Dlg.SetReadOnly(true);
  Dlg.FillFromTableInfo(info);
  // Names are made identifier-safe: "Order Items (2023)" becomes "Order_Items_2023"; "a b" and
  // "a-b" both become "a_b", so the second one is made unique as "a_b_1".
  EXPECT_EQ(Dlg.TableName(), "Order_Items_2023");
  ASSERT_EQ(Columns->rowCount(), 3);
  EXPECT_EQ(Columns->item(0, Col::ccName)->text(), "a_b");
  EXPECT_EQ(Columns->item(1, Col::ccName)->text(), "a_b_1");
  EXPECT_EQ(Columns->item(0, Col::ccType)->text(), "NVARCHAR(255)");
  EXPECT_EQ(Columns->item(0, Col::ccDefault)->text(), "x");
  EXPECT_EQ(Columns->item(2, Col::ccPrimaryKey)->checkState(), Qt::Checked);
  // Index column text is shown as given, keeping the unsanitised "a b".
  EXPECT_EQ(Indexes->item(0, 1)->text(), "a b,id");
  EXPECT_EQ(Indexes->item(0, 2)->text(), "UNIQUE");
  EXPECT_TRUE(Dlg.findChild<QToolButton*>("btnInsertColumn")->isHidden());
  EXPECT_EQ(Dlg.windowTitle(), "View Table Struct - Order_Items_2023");
  // Whole captions and type names fit their columns.
  const QFontMetrics metrics = Columns->horizontalHeader()->fontMetrics();
  EXPECT_EQ(Columns->horizontalHeaderItem(Col::ccAutoIncrement)->text(), "Auto Increment");
  for (int c = 0; c < Columns->columnCount(); ++c)
    EXPECT_GT(Columns->columnWidth(c),
              metrics.horizontalAdvance(Columns->horizontalHeaderItem(c)->text()))
        << c;
  // The type column leaves at least 20 pixels beyond the longest default type name.
  EXPECT_GT(Columns->columnWidth(Col::ccType), metrics.horizontalAdvance("NVARCHAR(255)") + 20);
  Dlg.show();
  // Processing events lets the shown dialog lay out before its scroll bar is checked.
  QApplication::processEvents();
  EXPECT_FALSE(Columns->horizontalScrollBar()->isVisible());  // every column in view
  Dlg.findChild<QPushButton*>("btnOK")->click();
  EXPECT_FALSE(Dlg.isVisible());
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  EXPECT_TRUE(Outcomes.isEmpty());
}

// Checked examples: "id" becomes "id_1", "id_1" becomes "id_1_1", and with a limit of 10
// "abcdefgh" becomes "abcdef_1" and "abcdef_7" becomes "abcdef_8".
TEST(CreateTableNamesTest, UniqueNamesAndFieldsFromNames) {
  EXPECT_EQ(TCreateTableDlg::MakeUniqueName("id", 255), "id_1");
  EXPECT_EQ(TCreateTableDlg::MakeUniqueName("id_1", 255), "id_1_1");
  EXPECT_EQ(TCreateTableDlg::MakeUniqueName("abcdefgh", 10), "abcdef_1");
  EXPECT_EQ(TCreateTableDlg::MakeUniqueName("abcdef_7", 10), "abcdef_8");
  TStringList names;
  for (const char* n : {"id", "id", "", "id"}) names.Add(n);
  // For the names id, id, "", id the fields are id, id_2, Field_2, id_3, each given the passed
  // type and listed one per CRLF-ended line.
  TStringList fields = TCreateTableCommand::FieldsFromNames(names, "NVARCHAR(255)");
  EXPECT_EQ(fields.Text(),
            "id=NVARCHAR(255)\r\nid_2=NVARCHAR(255)\r\nField_2=NVARCHAR(255)\r\n"
            "id_3=NVARCHAR(255)\r\n");
}

TEST_F(CreateTableDlgTest, TheCommandCreatesATableFromAQuerysFields) {
  TCreateTableCommand command;
  TTableCreateHelper helper;
  helper.SetTableName("new table");
  helper.GetFieldNames().Add("id");
  helper.GetFieldNames().Add("id");
  command.SetCreateHelper(&helper);
  command.SetTableCreator(&Creator);
  auto* cols = command.Dialog().findChild<QTableWidget*>("grdColumns");
  // The zero-delay timer runs only when an event loop turns, which here is during
  // ExecuteFromFieldList while the dialog is open; it checks the prefilled grid, then clicks OK so
  // the call can return.
  QTimer::singleShot(0, &command.Dialog(), [&] {
    EXPECT_EQ(cols->rowCount(), 2);
    EXPECT_EQ(cols->item(0, Col::ccName)->text(), "id");
    EXPECT_EQ(cols->item(1, Col::ccName)->text(), "id_2");
    EXPECT_EQ(cols->item(1, Col::ccType)->text(), "NVARCHAR(255)");
    command.Dialog().findChild<QPushButton*>("btnOK")->click();
  });
  EXPECT_TRUE(command.ExecuteFromFieldList());
  // The table name "new table" becomes "new_table" before the table is created.
  EXPECT_EQ(command.GetTableName(), "new_table");
  EXPECT_EQ(Rows("pragma table_info(new_table)", 3),
            (std::vector<std::string>{"0|id|NVARCHAR(255)", "1|id_2|NVARCHAR(255)"}));
}

}  // namespace
