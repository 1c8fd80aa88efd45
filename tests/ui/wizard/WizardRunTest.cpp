// The run step of the wizard: Stop during a long run, a second run after
// it, and the session saved from the run step, run by the command line and
// reopened at the summary.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

#include "TestSupport.h"
#include "UAppHooks.h"
#include "UConvertDlg.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UExceptionStat.h"
#include "USqlEditor.h"
#include "WizardFixture.h"

using namespace tabulo::test;

namespace {

class WizardRunTest : public WizardFixture {
 protected:
  // Source, target, summary: everything up to the run.
  void WalkToSummary(const char* query, const char* table) {
    NewWizard().Start();
    Control<TSqlEditor>(kSource, "edtSql")->setText(query);
    Click(kSource, "btnNext");
    ASSERT_EQ(Current(), kTarget) << TakeMessage();
    Choose(kTarget, "cbbDestTable", table);
    Click(kTarget, "btnNext");
    ASSERT_EQ(Current(), kSummary) << TakeMessage();
  }
  const TConvertRunResult& LastRun() const {
    return Wizard->ViewConfiguration().ExecuteController().Executor().LastResult();
  }
  std::string Memo() {
    return Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  }
  long long TargetCount(const std::string& table) {
    return QueryInt(Dir.File("target.db"), "select count(*) from " + table);
  }
};

size_t Occurrences(const std::string& text, const std::string& word) {
  size_t n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

TEST_F(WizardRunTest, StopEndsALongRunPartlyAndALaterRunIsComplete) {
  SourceSql(
      "create table big(n integer);"
      "with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000000)"
      " insert into big select n from c;");
  TargetSql("create table big_copy(n integer);");
  WalkToSummary("select n from big", "big_copy");

  // Stop is clicked at the first moment the run lets the window work.
  bool stopWasEnabled = false;
  QTimer::singleShot(0, [&] {
    QPushButton* stop = Control<QPushButton>(kConvert, "btnStop");
    stopWasEnabled = stop->isEnabled();
    EXPECT_FALSE(Control<QPushButton>(kConvert, "btnBack")->isEnabled());
    stop->click();
    EXPECT_TRUE(Control<QPushButton>(kConvert, "btnClose")->isEnabled());
  });
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_TRUE(stopWasEnabled);
  EXPECT_TRUE(LastRun().Stopped);
  EXPECT_EQ(LastRun().Partly, 1);
  EXPECT_EQ(Occurrences(Memo(), "Stopped"), 1u) << Memo();
  EXPECT_TRUE(Control<QPushButton>(kConvert, "btnClose")->isEnabled());
  EXPECT_FALSE(Control<QPushButton>(kConvert, "btnStop")->isEnabled());
  const long long first = TargetCount("big_copy");
  EXPECT_LT(first, 1000000);
  // What the run reports copied is what the target holds.
  EXPECT_EQ(first, LastRun().TotalRows);

  // Back, change a setting, run again: the earlier stop does not carry.
  Click(kConvert, "btnBack");
  ASSERT_EQ(Current(), kSummary);
  Control<QSpinBox>(kSummary, "edtErrorsToAllow")->setValue(5);
  Click(kSummary, "btnNext");
  EXPECT_TRUE(LastRun().AllSucceeded());
  EXPECT_EQ(TargetCount("big_copy"), first + 1000000);
  EXPECT_EQ(Occurrences(Memo(), "Stopped"), 0u);
}

// An update whose rows partly name no target row: the run screen counts
// them apart from the rows copied, and the run succeeded.
TEST_F(WizardRunTest, AnUpdateShowsTheRowsThatMatchedNothingApart) {
  SourceSql(
      "create table people(id integer primary key, name text);"
      "insert into people values (1, 'Ann'), (2, 'Bob'), (3, 'Cy');");
  TargetSql("create table staff(id integer primary key, name text);"
            "insert into staff values (2, 'old');");
  NewWizard().Start();
  Control<TSqlEditor>(kSource, "edtSql")->setText("select id, name from people");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  Choose(kTarget, "cbbDestTable", "staff");
  Choose(kTarget, "cbbLoadType", "Update");
  Control<QComboBox>(kTarget, "cbbUpdateKey")->setCurrentText("id");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_TRUE(LastRun().AllSucceeded()) << Memo();
  EXPECT_EQ(LastRun().TotalRows, 1);
  EXPECT_EQ(LastRun().TotalUnmatched, 2);
  EXPECT_NE(Memo().find("1 records,"), std::string::npos) << Memo();
  EXPECT_NE(Memo().find("2 rows matched nothing (no row of the target has their key)."),
            std::string::npos)
      << Memo();
  EXPECT_NE(Memo().find("Total Records That Matched Nothing: 2"), std::string::npos) << Memo();
  EXPECT_EQ(TakeMessage(), "");
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from staff where name = 'Bob'"), 1);
  EXPECT_EQ(TargetCount("staff"), 1);
}

// A query whose first row takes long (here: seconds of counting first):
// Stop ends that very statement, the run ends with nothing copied, and a
// Replace leaves the target as it was.
TEST_F(WizardRunTest, StopBeforeTheFirstRowEndsTheQueryAndLeavesTheTargetAsItWas) {
  // The count runs up to knob's value: quick while the steps read their
  // sample, minutes long for the run.
  SourceSql(
      "create table few(n integer); insert into few values (1), (2), (3);"
      "create table knob(v integer); insert into knob values (1);");
  TargetSql("create table few_copy(n integer); insert into few_copy values (7), (8);");
  WalkToSummary(
      "select n from few where (with recursive c(x) as (select 1 union all select x + 1 from c"
      " where x < (select v from knob)) select count(*) from c) > 0",
      "few_copy");
  Click(kSummary, "btnBack");
  Choose(kTarget, "cbbLoadType", "Replace");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  SourceSql("update knob set v = 1000000000");
  std::string memoAtStop;
  QTimer::singleShot(0, [&] {
    Click(kConvert, "btnStop");
    memoAtStop = Memo();
  });
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  // "Stopped" is told when the run has stopped, not when Stop is pressed.
  EXPECT_EQ(Occurrences(memoAtStop, "Stopped"), 0u) << memoAtStop;
  EXPECT_EQ(Occurrences(Memo(), "Stopped"), 1u) << Memo();
  EXPECT_TRUE(LastRun().Stopped);
  EXPECT_EQ(LastRun().Failed, 0) << Memo();
  EXPECT_EQ(LastRun().TotalRows, 0);
  EXPECT_EQ(TargetCount("few_copy where n in (7, 8)"), 2);
  EXPECT_EQ(TargetCount("few_copy"), 2);
  EXPECT_NE(Memo().find("Total Convert Records: 0"), std::string::npos) << Memo();
}

// A Replace whose delete runs long (a trigger works for every old row):
// Stop ends the delete, and the target keeps its rows.
TEST_F(WizardRunTest, StopDuringAReplacesDeleteKeepsTheTargetAsItWas) {
  SourceSql("create table few(n integer); insert into few values (1), (2), (3);");
  TargetSql(
      "create table few_copy(n integer); insert into few_copy values (7), (8);"
      "create table knob(v integer); insert into knob values (1);"
      "create table work(c integer);"
      "create trigger slow before delete on few_copy begin insert into work"
      " with recursive c(x) as (select 1 union all select x + 1 from c"
      " where x < (select v from knob)) select count(*) from c; end;");
  WalkToSummary("select n from few", "few_copy");
  Click(kSummary, "btnBack");
  Choose(kTarget, "cbbLoadType", "Replace");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  TargetSql("update knob set v = 1000000000");
  QTimer::singleShot(0, [&] { Click(kConvert, "btnStop"); });
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  EXPECT_TRUE(LastRun().Stopped) << Memo();
  EXPECT_EQ(LastRun().Failed, 0) << Memo();
  EXPECT_EQ(LastRun().TotalRows, 0);
  EXPECT_EQ(TargetCount("few_copy where n in (7, 8)"), 2);
  EXPECT_EQ(TargetCount("few_copy"), 2);
  EXPECT_EQ(TargetCount("work"), 0);
}

TEST_F(WizardRunTest, SavedSessionRunsFromTheCommandLineAndReopensAtTheSummary) {
  SourceSql(
      "create table people(id integer primary key, name text, city text);"
      "insert into people values (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome');");
  TargetSql("create table towns(id integer, name text, city text);");
  WalkToSummary("select id,\n  name,\n  city\nfrom people", "towns");
  // Back to leave the name out by hand.
  Click(kSummary, "btnBack");
  auto* grid = Control<QTableWidget>(kTarget, "grdFields");
  grid->item(1, 0)->setCheckState(Qt::Unchecked);
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  const std::string log = Dir.File("wizard.log");
  Control<QLineEdit>(kSummary, "edtLogFile")->setText(QString::fromStdString(log));
  Click(kSummary, "btnNext");
  ASSERT_TRUE(LastRun().AllSucceeded());
  EXPECT_EQ(TargetCount("towns where name is null and city = 'Rome'"), 1);

  SaveAs = Dir.File("people.ulq");
  Click(kConvert, "btnSaveConfig");
  ASSERT_FALSE(ReadFile(SaveAs).empty());

  // The command line runs the saved file with the same result.
  TargetSql("delete from towns");
  WriteFile(SaveAs, ReadFile(SaveAs) + "[SourceDB]\nDatabase=" + Dir.File("source.db") +
                        "\n[TargetDB]\nDatabase=" + Dir.File("target.db") + "\n");
  const RunResult cli = RunTabulo({"session=" + SaveAs, "logfile=" + Dir.File("cli.log")},
                                  {"XDG_CONFIG_HOME=" + Dir.File("config")});
  EXPECT_EQ(cli.ExitCode, 0) << cli.Err;
  EXPECT_EQ(TargetCount("towns"), 2);
  EXPECT_EQ(TargetCount("towns where name is null and city = 'Rome'"), 1);

  // Reopened, the wizard shows the summary with every control filled, and
  // the hand-made field map is as it was saved (no change refilled it).
  Wizard.reset();
  NewWizard().OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSummary);
  EXPECT_EQ(Control<QLineEdit>(kSummary, "edtLogFile")->text().toStdString(), log);
  EXPECT_EQ(Control<TSqlEditor>(kSource, "edtSql")->text().toStdString(),
            "select id,\n  name,\n  city\nfrom people");
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbDestTable")->currentText(), "towns");
  EXPECT_EQ(Control<QComboBox>(kTarget, "cbbLoadType")->currentText(), "Append");
  grid = Control<QTableWidget>(kTarget, "grdFields");
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(0, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(grid->item(1, 0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(static_cast<QComboBox*>(grid->cellWidget(2, 2))->currentText(), "city");
  EXPECT_TRUE(Questions.empty());
  // Back from the summary walks the earlier steps.
  Click(kSummary, "btnBack");
  EXPECT_EQ(Current(), kTarget);
  Click(kTarget, "btnBack");
  EXPECT_EQ(Current(), kSource);
}

TEST_F(WizardRunTest, ClosingDuringARunAsksStopsAndEndsTheWizardWhenTheRunHasEnded) {
  SourceSql(
      "create table big(n integer);"
      "with recursive c(n) as (select 1 union all select n + 1 from c where n < 300000)"
      " insert into big select n from c;");
  TargetSql("create table big_copy(n integer);");
  WalkToSummary("select n from big", "big_copy");
  Dialogs->Answer = true;
  bool closedAtOnce = true;
  QTimer::singleShot(0, [&] {
    Control<QPushButton>(kConvert, "btnStop")->window()->close();
    closedAtOnce = Wizard->Finished();
  });
  Click(kSummary, "btnNext");
  EXPECT_FALSE(closedAtOnce);
  EXPECT_EQ(TakeMessage(), "A copy is running. Stop it and close the wizard?");
  EXPECT_TRUE(LastRun().Stopped);
  EXPECT_EQ(Occurrences(Memo(), "Stopped"), 1u) << Memo();
  EXPECT_EQ(TargetCount("big_copy"), LastRun().TotalRows);
  EXPECT_TRUE(Wizard->Finished());
  EXPECT_EQ(Wizard->CurrentDialog(), nullptr);
  // The user was not asked to save: closing was asked for during the run.
  EXPECT_TRUE(Questions.empty());
}

TEST_F(WizardRunTest, CloseAfterStopWaitsForTheRunWithoutAskingAgain) {
  SourceSql(
      "create table big(n integer);"
      "with recursive c(n) as (select 1 union all select n + 1 from c where n < 300000)"
      " insert into big select n from c;");
  TargetSql("create table big_copy(n integer);");
  WalkToSummary("select n from big", "big_copy");
  QTimer::singleShot(0, [&] {
    Click(kConvert, "btnStop");
    Click(kConvert, "btnClose");
  });
  Click(kSummary, "btnNext");
  EXPECT_TRUE(Dialogs->Messages.isEmpty()) << TakeMessage();
  EXPECT_TRUE(LastRun().Stopped);
  EXPECT_EQ(TargetCount("big_copy"), LastRun().TotalRows);
  EXPECT_TRUE(Wizard->Finished());
}

TEST_F(WizardRunTest, SessionWithoutAFieldListOpensMappedByNameAndRuns) {
  SourceSql("create table t(a, b); insert into t values (1, 'x'), (2, 'y');");
  TargetSql("create table u(b, a);");
  const std::string file = Dir.File("plain.ulq");
  WriteFile(file,
            "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
            "Sql=select a, b from t\nDestTable=u\nLoadType=0\n");
  NewWizard().OpenSessionFile(file);
  ASSERT_EQ(Current(), kSummary);
  auto* grid = Control<QTableWidget>(kTarget, "grdFields");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(static_cast<QComboBox*>(grid->cellWidget(0, 2))->currentText(), "a");
  EXPECT_EQ(static_cast<QComboBox*>(grid->cellWidget(1, 2))->currentText(), "b");
  Click(kSummary, "btnNext");
  EXPECT_TRUE(LastRun().AllSucceeded()) << Memo();
  EXPECT_EQ(TargetCount("u where a = 2 and b = 'y'"), 1);
}

// Rows rejected within the errors allowed are no failure: the run screen
// tells the counts and the bad file, and no error report opens. A run
// that fails shows the report once after it, no message box per row.
TEST_F(WizardRunTest, RejectedRowsEndOnTheRunScreenAndOnlyAFailedRunReportsErrors) {
  SourceSql(
      "create table t(a, b);"
      "insert into t values (1, 'x'), (2, null), (3, null), (4, null), (5, 'y');");
  TargetSql("create table u(a integer, b text not null);");
  TExceptionStat::StartErrorCollection();
  std::vector<std::string> reports;
  TAppHooks::SetShowErrorReport([&](const std::string& text) { reports.push_back(text); });
  WalkToSummary("select a, b from t", "u");
  Click(kSummary, "btnNext");
  EXPECT_EQ(LastRun().Partly, 1) << Memo();
  EXPECT_EQ(TargetCount("u"), 2);
  EXPECT_TRUE(reports.empty()) << reports.front();
  EXPECT_NE(Memo().find("3 rows can not convert"), std::string::npos) << Memo();
  EXPECT_NE(Memo().find("_bad.csv"), std::string::npos) << Memo();
  EXPECT_TRUE(Dialogs->Messages.isEmpty());

  // The target table goes away before the next run: that run fails.
  Click(kConvert, "btnBack");
  TargetSql("drop table u");
  Click(kSummary, "btnNext");
  TAppHooks::SetShowErrorReport(nullptr);
  TExceptionStat::StopErrorCollection();
  EXPECT_EQ(LastRun().Failed, 1) << Memo();
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
}

TEST_F(WizardRunTest, CancelOnAnyStepEndsTheWizard) {
  SourceSql("create table t(a);");
  TargetSql("create table t(a);");
  WalkToSummary("select a from t", "t");
  Click(kSummary, "btnCancel");
  EXPECT_TRUE(Wizard->Finished());
  EXPECT_EQ(Wizard->CurrentDialog(), nullptr);
}

}  // namespace
