// The Table To Table wizard clicked through offscreen on the demo's
// source data and typed target, as a user does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UCreateTableDlg.h"
#include "UPanDBGrid.h"
#include "UViewDataForm.h"
#include "WizardFixture.h"

using namespace tabulo::test;
namespace fs = std::filesystem;

namespace {

std::string Demo(const std::string& name) {
  return std::string(TABULO_SOURCE_DIR) + "/demo/" + name;
}

// The [Load] keys of a session file, by key.
std::map<std::string, std::string> LoadSection(const std::string& file) {
  std::map<std::string, std::string> keys;
  std::istringstream in(ReadFile(file));
  std::string line;
  bool load = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      load = line == "[Load]";
      continue;
    }
    const size_t eq = line.find('=');
    if (load && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

class TableToTableWizardTest : public WizardFixture {
 protected:
  // The demo's databases are made once by the program from their scripts;
  // each test works on copies.
  static void SetUpTestSuite() {
    Shared = new TempDir;
    for (const auto& [file, script] : {std::pair{"source.db", "sample-data.sql"},
                                       std::pair{"target.db", "target-schema.sql"}}) {
      WriteFile(Shared->File(file), "");
      const RunResult r =
          RunTabulo({"dest_sql=" + Demo(script), "database=" + Shared->File(file)});
      ASSERT_EQ(r.ExitCode, 0) << r.Err;
    }
  }
  static void TearDownTestSuite() {
    delete Shared;
    Shared = nullptr;
  }
  void SetUp() override {
    fs::copy_file(Shared->File("source.db"), Dir.File("source.db"));
    fs::copy_file(Shared->File("target.db"), Dir.File("target.db"));
    WizardFixture::SetUp();
  }

  QComboBox* Box(int step, const char* name) { return Control<QComboBox>(step, name); }
  QTableWidget* Fields() { return Control<QTableWidget>(kTarget, "grdFields"); }
  QComboBox* DestFieldBox(int row) { return static_cast<QComboBox*>(Fields()->cellWidget(row, 2)); }
  QComboBox* FormatBox(int row) { return Fields()->cellWidget(row, 3)->findChild<QComboBox*>(); }
  QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
  long long TargetInt(const std::string& sql) { return QueryInt(Dir.File("target.db"), sql); }
  // Answers the next modal data viewer: its caption and record count.
  void AnswerViewer(QString& caption, QString& count) {
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TViewDataForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      caption = form->windowTitle();
      count = form->RecordCountText();
      form->reject();
    });
  }
  const TConvertRunResult& LastRun() const {
    return Wizard->ViewConfiguration().ExecuteController().Executor().LastResult();
  }

  static TempDir* Shared;
};

TempDir* TableToTableWizardTest::Shared = nullptr;

TEST_F(TableToTableWizardTest, ClickedThroughOnTheDemoCopiesTheChosenTableIntoItsNamesake) {
  SourceSql("create view customer_cities as select c.name, t.name as city from customers c"
            " join cities t on t.id = c.city_id");
  NewWizard("TableToTable").Start();
  ASSERT_EQ(Current(), kSource);

  // SQLite has no schemas: only Show Views and the table list show.
  EXPECT_TRUE(Control<QLabel>(kSource, "lblSourceSchema")->isHidden());
  EXPECT_TRUE(Box(kSource, "cbbSourceSchema")->isHidden());
  EXPECT_FALSE(Control<QCheckBox>(kSource, "chkShowViews")->isHidden());
  Click(kSource, "btnNext");
  EXPECT_EQ(TakeMessage(), "Choose the source table, or type its name.");
  const QStringList tables = Items(Box(kSource, "cbbSourceTable"));
  EXPECT_TRUE(tables.contains("customers")) << tables.join(",").toStdString();
  EXPECT_FALSE(tables.contains("customer_cities"));
  Control<QCheckBox>(kSource, "chkShowViews")->setChecked(true);
  EXPECT_EQ(Items(Box(kSource, "cbbSourceTable")).last(), "customer_cities");

  // The sample grid shows at most the sample's rows of the 5,000.
  Choose(kSource, "cbbSourceTable", "customers");
  auto* data = Control<QTableWidget>(kSource, "grdData");
  EXPECT_EQ(data->rowCount(), 10);
  EXPECT_EQ(data->horizontalHeaderItem(6)->text(), "joined");
  EXPECT_EQ(data->item(0, 0)->text(), "1");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();

  // The destination of the same name is chosen and mapped by name.
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "customers");
  ASSERT_EQ(Fields()->rowCount(), 7);
  EXPECT_EQ(DestFieldBox(5)->currentText(), "joined");

  // A destination chosen by hand survives a refresh of the source step.
  Choose(kTarget, "cbbDestTable", "customer_totals");
  Click(kTarget, "btnBack");
  Control<QCheckBox>(kSource, "chkShowViews")->setChecked(false);
  Click(kSource, "btnNext");
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "customer_totals");
  Choose(kTarget, "cbbDestTable", "customers");
  Choose(kTarget, "cbbLoadType", "Replace");

  // The date column offers the formats and both detections; "..." shows
  // every value of the source column.
  const QStringList formats = Items(FormatBox(5));
  EXPECT_EQ(formats.value(0), "Auto Detect");
  EXPECT_EQ(formats.value(1), "Detect Per Record");
  EXPECT_TRUE(formats.contains("yyyy-mm-dd")) << formats.join(",").toStdString();
  FormatBox(5)->setCurrentText("Detect Per Record");
  QString caption, count;
  AnswerViewer(caption, count);
  Fields()->cellWidget(5, 3)->findChild<QToolButton*>("btnValues5")->click();
  EXPECT_EQ(caption, "View Data");
  EXPECT_EQ(count, "5,000 Records");
  Fields()->item(6, 0)->setCheckState(Qt::Unchecked);
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();

  // The preview follows the grid: the left-out column is not shown.
  auto* preview = Control<QTableWidget>(kSummary, "grdPreview");
  EXPECT_EQ(preview->horizontalHeaderItem(6)->text(), "joined");
  EXPECT_EQ(preview->columnWidth(7), 0);
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(TargetInt("select count(*) from customers"), 5000);
  EXPECT_EQ(TargetInt("select count(*) from customers where notes is not null"), 0);
  EXPECT_EQ(TargetInt("select count(*) from customers where date(joined) = joined"), 5000);

  // View shows the target rows.
  AnswerViewer(caption, count);
  Click(kConvert, "btnView");
  EXPECT_EQ(caption, "Query");
  EXPECT_EQ(count, "5,000 Records");
}

TEST_F(TableToTableWizardTest, CreateNewTableMakesTheSourceTableAndTheRunFillsIt) {
  SourceSql("create index ix_orders_2023_customer on orders_2023(customer_id)");
  std::vector<QString> outcomes;
  TCreateTableDlg::SetOutcomeHandler(
      [&](const QString& message, bool, const QString&) { outcomes.push_back(message); });
  NewWizard("TableToTable").Start();
  Choose(kSource, "cbbSourceTable", "orders_2023");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  // No table of that name: no destination is chosen.
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "");

  QString shownName;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TCreateTableDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shownName = QString::fromStdString(dialog->TableName());
    dialog->accept();
  });
  Control<QToolButton>(kTarget, "btnNewTable")->click();
  TCreateTableDlg::SetOutcomeHandler(nullptr);
  EXPECT_EQ(shownName, "orders_2023");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0], "Table created.");
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "orders_2023");

  // Names, types, key and index come from the source table.
  const std::string target = Dir.File("target.db");
  EXPECT_EQ(QueryInt(target, "select count(*) from pragma_table_info('orders_2023')"),
            QueryInt(Dir.File("source.db"), "select count(*) from pragma_table_info('orders_2023')"));
  EXPECT_EQ(QueryInt(target, "select pk from pragma_table_info('orders_2023') where name = 'id'"),
            1);
  EXPECT_EQ(QueryInt(target, "select count(*) from pragma_index_list('orders_2023')"
                             " where origin = 'c'"),
            1);
  EXPECT_EQ(DestFieldBox(0)->currentText(), "id");

  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  // The table takes the source's own types: every row goes in.
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(TargetInt("select count(*) from orders_2023"),
            QueryInt(Dir.File("source.db"), "select count(*) from orders_2023"));
}

TEST_F(TableToTableWizardTest, DemoSessionOpensAtTheSummaryRunsAsTheCommandLineAndSavesBack) {
  const std::string file = Dir.File("customers.uld");
  fs::copy_file(Demo("sessions/customers.uld"), file);
  NewWizard("TableToTable").OpenSessionFile(file);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  EXPECT_EQ(Box(kSource, "cbbSourceTable")->currentText(), "customers");
  EXPECT_EQ(Control<QTableWidget>(kSource, "grdData")->rowCount(), 10);
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "customers");
  EXPECT_EQ(Box(kTarget, "cbbLoadType")->currentText(), "Replace");
  ASSERT_EQ(Fields()->rowCount(), 7);
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(Fields()->item(r, 0)->checkState(), Qt::Checked) << r;
    EXPECT_EQ(DestFieldBox(r)->currentText(), Fields()->item(r, 1)->text()) << r;
  }
  EXPECT_EQ(FormatBox(5)->currentText().toLower(), "auto detect");
  EXPECT_EQ(Control<QSpinBox>(kSummary, "edtErrorsToAllow")->value(), 50);
  EXPECT_FALSE(Control<QPlainTextEdit>(kSummary, "memSummary")->toPlainText().isEmpty());
  EXPECT_TRUE(Questions.empty());

  // The one change of the user, then the run.
  Control<QSpinBox>(kSummary, "edtErrorsToAllow")->setValue(20);
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  // Every value of every row, folded into one number.
  const std::string fingerprint =
      "select sum(id * length(name || '|' || ifnull(email, '-') || '|' || ifnull(city_id, '-') ||"
      " '|' || ifnull(credit_limit, '-') || '|' || ifnull(joined, '-') || '|' ||"
      " ifnull(notes, '-'))) from customers";
  EXPECT_EQ(TargetInt("select count(*) from customers"), 5000);
  const long long windowRows = TargetInt(fingerprint);

  SaveAs = Dir.File("saved.uld");
  Click(kConvert, "btnSaveConfig");
  ASSERT_FALSE(ReadFile(SaveAs).empty());

  // The command line runs the demo file into a fresh copy of the target.
  const std::string cliTarget = Dir.File("cli-target.db");
  fs::copy_file(Shared->File("target.db"), cliTarget);
  const std::string cliFile = Dir.File("cli.uld");
  WriteFile(cliFile, ReadFile(file) + "[SourceDB]\nDatabase=" + Dir.File("source.db") +
                         "\n[TargetDB]\nDatabase=" + cliTarget + "\n");
  const RunResult cli = RunTabulo({"session=" + cliFile, "logfile=" + Dir.File("cli.log")},
                                  {"XDG_CONFIG_HOME=" + Dir.File("config")});
  ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
  EXPECT_EQ(QueryInt(cliTarget, "select count(*) from customers"), 5000);
  EXPECT_EQ(QueryInt(cliTarget, fingerprint), windowRows);

  // Saved back, the file differs from the demo's only in the change. The
  // program writes the load type as its number and the informational
  // type texts of the fields as the dictionary gives them (lower case);
  // both read back the same.
  const auto before = LoadSection(file);
  auto after = LoadSection(SaveAs);
  EXPECT_EQ(after["LoadType"], "1");
  after["LoadType"] = "Replace";
  after["DestFields"] = QString::fromStdString(after["DestFields"]).toLower().toStdString();
  for (const auto& [key, value] : before) {
    ASSERT_TRUE(after.count(key)) << key;
    const std::string expected = key == "ErrorsToAllow" ? "20"
                                 : key == "DestFields"
                                     ? QString::fromStdString(value).toLower().toStdString()
                                     : value;
    EXPECT_EQ(after.at(key), expected) << key;
  }
}

// The incremental column and the delete of rows gone from the source, set
// on the target step, are saved and reopened as they were; the reopened
// session goes on from the target as the command line does with the same
// file: the rows added since, and the rows deleted since.
TEST_F(TableToTableWizardTest, IncrementalAndDeleteOptionsSaveReopenAndRunAsTheCommandLine) {
  const std::string file = Dir.File("customers.uld");
  fs::copy_file(Demo("sessions/customers.uld"), file);
  NewWizard("TableToTable").OpenSessionFile(file);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  Choose(kTarget, "cbbLoadType", "Append");
  Box(kTarget, "cbbIncrementalColumn")->setEditText("id");
  Control<QCheckBox>(kTarget, "chkDeleteMissing")->setChecked(true);
  EXPECT_TRUE(Box(kTarget, "cbbUpdateKey")->isVisibleTo(Box(kTarget, "cbbUpdateKey")->window()));
  Box(kTarget, "cbbUpdateKey")->setEditText("id");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(TargetInt("select count(*) from customers"), 5000);
  SaveAs = Dir.File("saved.uld");
  Click(kConvert, "btnSaveConfig");
  auto keys = LoadSection(SaveAs);
  EXPECT_EQ(keys["IncrementalColumn"], "id");
  EXPECT_EQ(keys["DeleteMissing"], "-1");
  EXPECT_EQ(keys["UpdateKey"], "id");
  EXPECT_EQ(keys.count("AllowMassDelete"), 0u);

  // The command line fills its own target with the saved file.
  const std::string cliTarget = Dir.File("cli-target.db");
  fs::copy_file(Shared->File("target.db"), cliTarget);
  const std::string cliFile = Dir.File("cli.uld");
  WriteFile(cliFile, ReadFile(SaveAs) + "[SourceDB]\nDatabase=" + Dir.File("source.db") +
                         "\n[TargetDB]\nDatabase=" + cliTarget + "\n");
  const auto cli = [&] {
    return RunTabulo({"session=" + cliFile}, {"XDG_CONFIG_HOME=" + Dir.File("config")});
  };
  ASSERT_EQ(cli().ExitCode, 0);

  // Rows added and deleted in the source since.
  const RunResult change =
      RunTabulo({"dest_sql=" +
                     [&] {
                       const std::string sql = Dir.File("change.sql");
                       WriteFile(sql,
                                 "delete from customers where id > 4990;"
                                 "insert into customers (id, name) values (6001, 'new one');");
                       return sql;
                     }(),
                 "database=" + Dir.File("source.db")});
  ASSERT_EQ(change.ExitCode, 0) << change.Err;

  NewWizard("TableToTable").OpenSessionFile(SaveAs);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  EXPECT_EQ(Box(kTarget, "cbbIncrementalColumn")->currentText(), "id");
  EXPECT_TRUE(Control<QCheckBox>(kTarget, "chkDeleteMissing")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(kTarget, "chkAllowMassDelete")->isChecked());
  Click(kSummary, "btnNext");
  ASSERT_EQ(Current(), kConvert);
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  ASSERT_EQ(LastRun().Items.size(), 1u);
  EXPECT_EQ(LastRun().Items[0].Rows, 1);
  EXPECT_EQ(LastRun().Items[0].RowsDeleted, 10);
  ASSERT_EQ(cli().ExitCode, 0);
  const std::string all = "select count(*) * 100000 + sum(id) from customers";
  EXPECT_EQ(TargetInt(all), QueryInt(Dir.File("source.db"), all));
  EXPECT_EQ(QueryInt(cliTarget, all), QueryInt(Dir.File("source.db"), all));
}

// The field grid takes part in the session's equality: a session opened
// and left as it was closes without a question, although its file lists no
// columns and the grid lists them all.
TEST_F(TableToTableWizardTest, AnOpenedSessionLeftAsItWasClosesWithoutAQuestion) {
  const std::string file = Dir.File("customers.uld");
  fs::copy_file(Demo("sessions/customers.uld"), file);
  NewWizard("TableToTable").OpenSessionFile(file);
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnBack");
  ASSERT_EQ(Current(), kTarget);
  Wizard->CurrentDialog()->close();
  EXPECT_TRUE(Questions.empty()) << Questions[0];
}

// In one transaction a table whose values need no rule goes into a table
// of the same columns in one statement; the window goes on answering while
// it runs, and its progress bar moves.
TEST_F(TableToTableWizardTest, AWholeTableInOneStatementKeepsTheWindowAnsweringAndShowsProgress) {
  const std::string columns = "(id integer primary key, n integer, label text)";
  SourceSql("create table many " + columns +
            "; with recursive c(n) as (select 1 union all select n + 1 from c where n < 300000)"
            " insert into many select n, n * 3, 'row ' || n from c;");
  TargetSql("create table many " + columns);
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig bulk = saved;
  bulk.RowsPerTransaction = 1000000000;
  TAppConfig::SetCurrent(bulk);
  NewWizard("TableToTable").Start();
  Choose(kSource, "cbbSourceTable", "many");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "many");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();

  // What the progress bar shows each time the window gets to work.
  std::vector<int> shown;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const auto* bar = Control<QProgressBar>(kConvert, "pbConvert");
    if (bar->maximum() > 0) shown.push_back(bar->value());
  });
  watch.start(0);
  Click(kSummary, "btnNext");
  watch.stop();
  TAppConfig::SetCurrent(saved);
  ASSERT_EQ(Current(), kConvert);
  ASSERT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(LastRun().TotalRows, 300000);
  EXPECT_EQ(TargetInt("select count(*) from many"), 300000);
  EXPECT_EQ(TargetInt("select sum(n) from many where label = 'row ' || id"), 3LL * 300000 * 300001 / 2);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                          [](int v) { return v > 0 && v < 300000; }))
      << shown.size() << " looks";
}

// Stop while SQLite copies a whole table in one statement, after a
// Replace's delete in the same transaction: the statement ends at once and
// takes back only its own work, so the target holds its old rows and the
// run reports none copied.
TEST_F(TableToTableWizardTest, StopEndsAWholeTableStatementAndTheTargetHoldsWhatTheRunReports) {
  const std::string columns = "(id integer primary key, n integer, label text)";
  SourceSql("create table many " + columns +
            "; with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000000)"
            " insert into many select n, n * 3, 'row ' || n from c;");
  TargetSql("create table many " + columns + "; insert into many values (-1, 0, 'old');");
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig bulk = saved;
  bulk.RowsPerTransaction = 1000000000;
  TAppConfig::SetCurrent(bulk);
  NewWizard("TableToTable").Start();
  Choose(kSource, "cbbSourceTable", "many");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  Choose(kTarget, "cbbLoadType", "Replace");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  // Stop as soon as the progress shows rows on their way.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Control<QProgressBar>(kConvert, "pbConvert")->value() > 0) {
      watch.stop();
      Click(kConvert, "btnStop");
    }
  });
  watch.start(0);
  Click(kSummary, "btnNext");
  watch.stop();
  TAppConfig::SetCurrent(saved);
  ASSERT_EQ(Current(), kConvert);
  const std::string memo = Control<QPlainTextEdit>(kConvert, "memOutput")->toPlainText().toStdString();
  EXPECT_TRUE(LastRun().Stopped) << memo;
  EXPECT_EQ(LastRun().Failed, 0) << memo;
  EXPECT_EQ(LastRun().TotalRows, 0) << memo;
  EXPECT_EQ(TargetInt("select count(*) from many"), 1);
  EXPECT_EQ(TargetInt("select count(*) from many where label = 'old'"), 1);
}

TEST_F(TableToTableWizardTest, TheSourceStepReadsOnlyTheSampleNeverTheWholeTable) {
  // A million rows of which every one past the tenth fails when it is
  // read: the step works only if nothing reads beyond the sample.
  SourceSql("create view million as with recursive c(n) as (select 1 union all select n + 1"
            " from c where n < 1000000) select case when n > 10 then"
            " abs(-9223372036854775807 - 1) else n end as n, 'row ' || n as label from c");
  NewWizard("TableToTable").Start();
  Control<QCheckBox>(kSource, "chkShowViews")->setChecked(true);
  Choose(kSource, "cbbSourceTable", "million");
  EXPECT_EQ(TakeMessage(), "");
  EXPECT_TRUE(Dialogs->Errors.empty()) << Dialogs->Errors.front();
  auto* data = Control<QTableWidget>(kSource, "grdData");
  ASSERT_EQ(data->rowCount(), 10);
  EXPECT_EQ(data->item(9, 2)->text(), "row 10");
  Click(kSource, "btnNext");
  EXPECT_EQ(Current(), kTarget) << TakeMessage();
}

// A generated column of the source is computed by its table: the field
// grid has no row for it (none to uncheck), and the copy gives the target
// only the other columns, whose own generated column computes the rest.
TEST_F(TableToTableWizardTest, GeneratedSourceColumnsHaveNoRowInTheFieldGrid) {
  for (const char* sql :
       {"create table scores (id integer primary key, points integer, doubled integer generated"
        " always as (points * 2) virtual, label text, shout text as (upper(label)) stored)",
        "insert into scores (id, points, label) values (1, 10, 'a'), (2, 20, 'b')"})
    SourceSql(sql);
  TargetSql(
      "create table scores (id integer primary key, points integer, doubled integer"
      " generated always as (points * 2) stored, label text, shout text as (upper(label)))");
  NewWizard("TableToTable").Start();
  Choose(kSource, "cbbSourceTable", "scores");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  ASSERT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "scores");
  QStringList rows;
  for (int r = 0; r < Fields()->rowCount(); ++r) {
    rows << Fields()->item(r, 1)->text();
    EXPECT_EQ(Fields()->item(r, 0)->checkState(), Qt::Checked) << r;
    EXPECT_EQ(DestFieldBox(r)->currentText(), Fields()->item(r, 1)->text()) << r;
  }
  EXPECT_EQ(rows, QStringList({"id", "points", "label"}));
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  EXPECT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(TargetInt("select count(*) from scores where doubled = points * 2 and"
                      " shout = upper(label)"),
            2);
  EXPECT_EQ(TargetInt("select sum(points) from scores"), 30);
}

// The target side: the message names the side in a sentence, and the
// wizard opens at the target step, where another table is chosen.
TEST_F(TableToTableWizardTest, ASessionWhoseTargetTableIsGoneOpensAtTheTargetStep) {
  const std::string file = Dir.File("people.uld");
  WriteFile(file, "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                  "SourceTable=customers\nDestTable=people\nLoadType=1\n");
  NewWizard("TableToTable").OpenSessionFile(file);
  EXPECT_EQ(Dialogs->Messages,
            QStringList({"The target database has no table people. Choose another table on the "
                         "target step, or create it there."}));
  Dialogs->Messages.clear();
  ASSERT_EQ(Current(), kTarget);
  EXPECT_EQ(Box(kSource, "cbbSourceTable")->currentText(), "customers");
  Choose(kTarget, "cbbDestTable", "customers");
  Click(kTarget, "btnNext");
  ASSERT_EQ(Current(), kSummary) << TakeMessage();
  Click(kSummary, "btnNext");
  EXPECT_TRUE(LastRun().AllSucceeded()) << TakeMessage();
  EXPECT_EQ(TargetInt("select count(*) from customers"), 5000);
}

TEST_F(TableToTableWizardTest, ASessionNamingATableNoLongerThereSaysSoAndAsksForAnother) {
  const std::string file = Dir.File("gone.uld");
  WriteFile(file, "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                  "SourceTable=gone\nDestTable=customer_totals\nLoadType=1\n");
  NewWizard("TableToTable").OpenSessionFile(file);
  const QStringList messages = Dialogs->Messages;
  // One sentence that names the side and what to do, never SQLite's own
  // words; the wizard opens at the source step.
  EXPECT_EQ(messages, QStringList({"The source database has no table gone. Choose another table "
                                   "on the source step."}));
  ASSERT_EQ(Current(), kSource);
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "customer_totals");
  EXPECT_EQ(Box(kSource, "cbbSourceTable")->currentText(), "");
  // The rest of the session is there; the missing table is not selected
  // and the source step asks for one.
  TakeMessage();
  Click(kSource, "btnNext");
  EXPECT_EQ(TakeMessage(), "Choose the source table, or type its name.");
  // A typed name counts as chosen when the step is left.
  Box(kSource, "cbbSourceTable")->setEditText("CUSTOMERS");
  Click(kSource, "btnNext");
  ASSERT_EQ(Current(), kTarget) << TakeMessage();
  EXPECT_EQ(Box(kTarget, "cbbDestTable")->currentText(), "customers");
  EXPECT_EQ(Fields()->rowCount(), 7);
}

}  // namespace
