// The Query To Table wizard clicked through offscreen, as a user does.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "TestSupport.h"
#include "UConvertDlg.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UCreateTableDlg.h"
#include "USqlEditor.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

const char* const kQuery = "select id,\n       name,\n       city as town from people";

class QueryToTableWizardTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    SourceSql(
        "create table people(id integer primary key, name text, city text);"
        "insert into people values (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome'), (3, 'Cid', 'Lima');");
    TargetSql(
        "create table persons(id integer primary key, name text, place text, extra text);"
        "insert into persons values (1, 'old1', 'x', 'e'), (2, 'old2', 'y', 'e'),"
        " (3, 'old3', 'z', 'e');");
  }

  void TypeQuery(const char* sql) {
    Control<TSqlEditor>(kSource, "edtSql")->setText(QString::fromUtf8(sql));
  }
  QComboBox* DestFieldBox(int row) {
    auto* grid = Control<QTableWidget>(kTarget, "grdFields");
    return static_cast<QComboBox*>(grid->cellWidget(row, 2));
  }
  // Chooses a destination field in the grid as a user does.
  void ChooseDestField(int row, const QString& field) {
    QComboBox* box = DestFieldBox(row);
    const int index = box->findText(field);
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void SetIncluded(int row, bool included) {
    auto* grid = Control<QTableWidget>(kTarget, "grdFields");
    grid->item(row, 0)->setCheckState(included ? Qt::Checked : Qt::Unchecked);
  }
  std::string Memo() {
    return Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  }
};

TEST_F(QueryToTableWizardTest, UpdatesAnExistingTableByKeyWithPartOfTheRowsAndALogFile) {
  NewWizard().Start();
  ASSERT_EQ(Current(), kSource);
  EXPECT_FALSE(Control<QPushButton>(kSource, "btnBack")->isVisible());

  // An empty query is refused and the step stays.
  Click(kSource, "btnNext");
  EXPECT_EQ(TakeMessage(), "Please input query.");
  EXPECT_EQ(Current(), kSource);

  TypeQuery(kQuery);
  Click(kSource, "btnGetFields");
  auto* data = Control<QTableWidget>(kSource, "grdData");
  ASSERT_EQ(data->rowCount(), 3);
  EXPECT_EQ(data->horizontalHeaderItem(3)->text(), "town");
  EXPECT_EQ(data->item(1, 2)->text(), "Bob");
  EXPECT_EQ(data->item(2, 0)->text(), "3");

  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);

  // Next without a table, then Update without a key, are refused.
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "select table name");
  Choose(kTarget, "cbbDestTable", "persons");
  Choose(kTarget, "cbbLoadType", "Update");
  EXPECT_TRUE(Control<QComboBox>(kTarget, "cbbUpdateKey")->isVisible());
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "select update key");
  EXPECT_EQ(Current(), kTarget);
  Control<QComboBox>(kTarget, "cbbUpdateKey")->setCurrentText("id");
  // Refresh reads the tables again and keeps the key, still a column.
  Control<QToolButton>(kTarget, "btnRefreshTables")->click();
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbUpdateKey")->currentText(), "id");

  // Mapped by name; "town" has no field of its name and is mapped by hand.
  EXPECT_EQ(DestFieldBox(0)->currentText(), "id");
  EXPECT_EQ(DestFieldBox(1)->currentText(), "name");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "");
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "please config field #3");
  ChooseDestField(2, "name");
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "field #3 should not same as field #2 please change it.");
  ChooseDestField(2, "place");

  // A key that no included row feeds is refused; nothing typed is lost.
  SetIncluded(0, false);
  Click(kTarget, "btnNext");
  EXPECT_EQ(TakeMessage(), "Please check Update Key: id");
  EXPECT_EQ(Current(), kTarget);
  EXPECT_EQ(DestFieldBox(2)->currentText(), "place");
  SetIncluded(0, true);
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();

  // Back keeps the earlier steps as they were.
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "persons");
  Click(kTarget, "btnBack");
  ASSERT_EQ(Current(), kSource);
  EXPECT_EQ(Control<TSqlEditor>(kSource, "edtSql")->text(), kQuery);
  Click(kSource, "btnNext");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary);

  const std::string summary =
      Control<QPlainTextEdit>(kSummary, "memSummary")->toPlainText().toStdString();
  EXPECT_NE(summary.find("From : select id,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Table: persons"), std::string::npos) << summary;

  Choose(kSummary, "cbbConvertRows", "Part");
  EXPECT_TRUE(Control<QSpinBox>(kSummary, "edtConvertRows")->isVisible());
  Control<QSpinBox>(kSummary, "edtConvertRows")->setValue(2);
  const std::string log = Dir.File("run.log");
  Control<QLineEdit>(kSummary, "edtLogFile")->setText(QString::fromStdString(log));

  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_TRUE(Control<QPushButton>(kConvert, "btnClose")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kConvert, "btnStop")->isEnabled());
  EXPECT_EQ(QueryInt(Dir.File("target.db"),
                     "select count(*) from persons where name in "
                     "('Ann','Bob') and place in ('Oslo','Rome')"),
            2);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from persons where name = 'old3'"), 1);
  EXPECT_NE(Memo().find("Converting..."), std::string::npos) << Memo();
  EXPECT_NE(ReadFile(log).find("Converting..."), std::string::npos);
  EXPECT_TRUE(Dialogs->Errors.empty());
}

TEST_F(QueryToTableWizardTest, AppendsIntoATableMadeByCreateNewTable) {
  std::vector<QString> outcomes;
  TCreateTableDlg::SetOutcomeHandler(
      [&](const QString& message, bool, const QString&) { outcomes.push_back(message); });
  NewWizard().Start();
  TypeQuery(kQuery);
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);

  // The create-table dialog opens with the query's columns; OK creates it.
  QString shownName;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TCreateTableDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownName = QString::fromStdString(dialog->TableName());
    dialog->accept();
  });
  Control<QToolButton>(kTarget, "btnNewTable")->click();
  TCreateTableDlg::SetOutcomeHandler(nullptr);
  EXPECT_EQ(shownName, "Data");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], "Table created.");
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "Data");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "town");

  Choose(kTarget, "cbbLoadType", "Append");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from Data"), 3);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from Data where town = 'Lima'"), 1);
}

TEST_F(QueryToTableWizardTest, ShowDataSelectsTheTargetTableNamedLikeTheSourceItem) {
  TargetSql("create table DATA(id integer, name text, town text);");
  NewWizard().Start();
  TypeQuery(kQuery);
  Click(kSource, "btnGetFields");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "DATA");
  EXPECT_EQ(DestFieldBox(2)->currentText(), "town");
  // A query of other columns refills the grid and maps it again.
  Click(kTarget, "btnBack");
  TypeQuery("select name as town from people");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget);
  auto* grid = Control<QTableWidget>(kTarget, "grdFields");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(DestFieldBox(0)->currentText(), "town");
}

}  // namespace
