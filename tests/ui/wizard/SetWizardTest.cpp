// The set wizards clicked through offscreen, as a user does: Similar Tables
// To 1 Table and Tables To Tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include "TestSupport.h"
#include "UConvertSession.h"
#include "UConvertSessionViewConfiguration.h"
#include "UNItemConvertSessionExecuteController.h"
#include "UNTo1Wizard.h"
#include "UProgressBatchOutputer.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

class SetWizardTest : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    SourceSql(
        "create table a_notes(x text, y text);"
        "insert into a_notes values ('n', 'm');"
        "create table orders_2023(id integer primary key, amount real, note text);"
        "insert into orders_2023 values (1, 10.5, 'a'), (2, 20, 'b');"
        "create table orders_2024(id integer primary key, amount real, note text);"
        "insert into orders_2024 values (3, 30, 'c');");
  }

  TNTo1Wizard& NewNTo1Wizard() {
    auto options = TConvertTypeOptions::CreateFromConvertType("TableSetToTable");
    auto wizard = std::make_unique<TNTo1Wizard>(*options, *Factory, Manager);
    TNTo1Wizard& made = *wizard;
    Wizard = std::move(wizard);
    return made;
  }
  QTableWidget* Grid(int step, const char* name) { return Control<QTableWidget>(step, name); }
  void Check(int step, const char* grid, int row, bool on) {
    Grid(step, grid)->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  std::string Memo() {
    return Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  }
  long long TargetCount(const std::string& table) {
    return QueryInt(Dir.File("target.db"), "select count(*) from " + table);
  }
};

TEST_F(SetWizardTest, SimilarTablesShowTheFirstCheckedTableAndGoIntoOneTable) {
  TargetSql("create table orders(id integer primary key, amount real, note text);");
  NewNTo1Wizard().Start();
  ASSERT_EQ(Current(), kSource);
  EXPECT_FALSE(Control<QPushButton>(kSource, "btnBack")->isVisible());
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

  EXPECT_EQ(TargetCount("orders"), 3);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from orders where id = 3 and note = 'c'"), 1);
  auto& run = static_cast<TNItemConvertSessionExecuteController&>(
      Wizard->ViewConfiguration().ExecuteController());
  EXPECT_EQ(run.BatchOutputer().ItemsDone(), 2);
  EXPECT_EQ(Control<QProgressBar>(kConvert, "pbBatch")->value(),
            Control<QProgressBar>(kConvert, "pbBatch")->maximum());
  const std::string memo = Memo();
  EXPECT_NE(memo.find("orders_2023"), std::string::npos) << memo;
  EXPECT_NE(memo.find("orders_2024"), std::string::npos) << memo;
  EXPECT_EQ(Control<QPushButton>(kConvert, "btnView")->text(), "View");
}

}  // namespace
