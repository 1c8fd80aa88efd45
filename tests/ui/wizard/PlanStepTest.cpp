// "Plan" on the summary step: the run step shows the plan's progress, then
// the plan view shows per item the columns' census, notation and counts
// and the rejected rows; Back returns to the summary with the target as it
// was, Next runs the session.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UPlanDlg.h"
#include "USqlEditor.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

class PlanStepTest : public WizardFixture {
 protected:
  // Starts a new wizard of the kind and lets chooseSource fill the source step. Next must reach
  // the step just before the summary, where the destination table is chosen, and Next again must
  // reach the summary. Each failure shows the pending message.
  void WalkToSummary(const char* kind, const std::function<void()>& chooseSource,
                     const char* table) {
    NewWizard(kind).Start();
    chooseSource();
    Click(kSource, "btnNext");
    ASSERT_EQ(Current(), kSummary - 1) << TakeMessage();
    Choose(kTarget, "cbbDestTable", table);
    Click(kTarget, "btnNext");
    ASSERT_EQ(Current(), kSummary) << TakeMessage();
  }
  // Clicks Plan; once the plan view shows, answer reads it and gives the
  // button to click there.
  void PlanAndAnswer(const std::function<const char*(TPlanDlg&)>& answer) {
    // Clicking Plan blocks inside modal loops, so a 10 ms timer polls for an active TPlanDlg. The
    // answered flag makes the timer act on it only once. answer reads the view and returns the
    // object name of the button to click. The timer stops once the click returns.
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* view = qobject_cast<TPlanDlg*>(QApplication::activeModalWidget());
      if (!view || answered) return;
      answered = true;
      view->findChild<QPushButton*>(answer(*view))->click();
    });
    poll.start();
    Click(kSummary, "btnPlan");
    poll.stop();
    EXPECT_TRUE(answered);
  }
  // The raw bytes of the target database file, used to prove that planning wrote nothing.
  std::string TargetBytes() const {
    return tabulo::test::ReadFile(Target->GetConnection().Database());
  }
  static QString Cell(QTableWidget* grid, int row, int column) {
    // A cell with no item reads as an empty string.
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
  }
};

}  // namespace

// Column n holds one integer, 7, and three quoted texts, '1.5', 'abc' and 'N/A', which gives the
// census "1 0 3 0" across the integer, real, text and null columns. Row 3 has a NULL v, and the
// target's NOT NULL refuses it; rejected row 1, column 0 must carry that reason. Back must leave
// the target's bytes unchanged. Next then copies the 2 rows the plan promised.
TEST_F(PlanStepTest, PlanShowsTheColumnsAndRejectedRowsAndBackLeavesTheTargetAsItWas) {
  SourceSql("create table src(id integer, n, v text);"
            "insert into src values (1, '1.5', 'a'), (2, 'abc', 'b'), (3, 7, NULL), "
            "(4, 'N/A', 'd');");
  TargetSql("create table dst(id integer primary key, n real, v text not null);");
  WalkToSummary(
      "QueryToTable",
      [this] { Control<TSqlEditor>(kSource, "edtSql")->setText("select id, n, v from src"); },
      "dst");
  const std::string before = TargetBytes();
  QString rowsLine, nCensus, nCounts, reason;
  int columns = 0;
  PlanAndAnswer([&](TPlanDlg& view) {
    auto* tabs = view.findChild<QTabWidget*>("tabItems");
    EXPECT_EQ(tabs->count(), 1);
    auto* grid = tabs->widget(0)->findChild<QTableWidget*>("grdColumns");
    columns = grid->rowCount();
    rowsLine = tabs->widget(0)->findChild<QLabel*>("lblRows")->text();
    for (int r = 0; r < grid->rowCount(); ++r) {
      if (Cell(grid, r, TPlanDlg::colName) != "n") continue;
      nCensus = Cell(grid, r, TPlanDlg::colInteger) + " " + Cell(grid, r, TPlanDlg::colReal) + " " +
                Cell(grid, r, TPlanDlg::colText) + " " + Cell(grid, r, TPlanDlg::colNull);
      nCounts = Cell(grid, r, TPlanDlg::colConverted) + " " + Cell(grid, r, TPlanDlg::colToNull) +
                " " + Cell(grid, r, TPlanDlg::colRejected);
    }
    auto* rejected = tabs->widget(0)->findChild<QTableWidget*>("grdRejected");
    // Row 1 is read only when the rejected grid has more than one row.
    if (rejected && rejected->rowCount() > 1) reason = Cell(rejected, 1, 0);
    return "btnBack";
  });
  EXPECT_EQ(Current(), kSummary);
  EXPECT_EQ(TargetBytes(), before);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(rowsLine.toStdString(), "2 rows to copy, 2 rows to reject.");
  EXPECT_EQ(nCensus.toStdString(), "1 0 3 0");
  EXPECT_EQ(nCounts.toStdString(), "1 1 1");
  EXPECT_TRUE(reason.contains("NOT NULL constraint failed")) << reason.toStdString();

  // Next in the plan view runs the session.
  PlanAndAnswer([](TPlanDlg&) { return "btnNext"; });
  EXPECT_EQ(Current(), kConvert);
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from dst"), 2);
}

// The target already holds id 1. The plan counts that row as a reject, and after Back the target
// still has its single row.
TEST_F(PlanStepTest, TableToTablePlanFindsTheKeysTheTargetHolds) {
  SourceSql("create table src(id integer primary key, name text);"
            "insert into src values (1, 'one'), (2, 'two'), (3, 'three');");
  TargetSql("create table src(id integer primary key, name text);"
            "insert into src values (1, 'old');");
  WalkToSummary(
      "TableToTable", [this] { Choose(kSource, "cbbSourceTable", "src"); }, "src");
  QString rowsLine;
  PlanAndAnswer([&](TPlanDlg& view) {
    rowsLine = view.findChild<QLabel*>("lblRows")->text();
    return "btnBack";
  });
  // Row 1 is in the target already: its primary key refuses the append.
  EXPECT_EQ(rowsLine.toStdString(), "2 rows to copy, 1 row to reject.");
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from src"), 1);
}
