// The Query To Table and Table To Table wizards' steps and run steps for
// tabulo_screenshots, over two SQLite files of the given folder.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTimer>
#include <memory>
#include <string>

#include "UActionGuard.h"
#include "UClonaroSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UEngineRegistration.h"
#include "UPlanDlg.h"
#include "USessionManager.h"
#include "USqlEditor.h"
#include "UT1To1Wizard.h"
#include "UUniConnection.h"
#include "UWizardRegistration.h"

#include "ShotDatabases.h"

void SaveShot(QWidget& widget, const QString& name);

namespace {

using shots::Find;
using shots::LogOnFile;

// The Table To Table wizard on the same files: a target table named like
// the source table, a view beside the tables, a date column.
void SaveTableToTableShots(TClonaroSessionObjectFactory& names, TSessionManager& manager) {
  SourceDBObjectFactory->GetConnection().ExecSQL(
      "create view Customers_In_Oslo as select * from Customers where City = 'Oslo';");
  TargetDBObjectFactory->GetConnection().ExecSQL(
      "create table customers(Id integer primary key, Name text, City text, Joined date);");
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableToTable");
  T1To1Wizard wizard(*kind, names, manager);
  const auto& steps = wizard.Dialogs();
  wizard.Start();
  Find<QCheckBox>(steps[0].get(), "chkShowViews")->setChecked(true);
  auto* table = Find<QComboBox>(steps[0].get(), "cbbSourceTable");
  table->setCurrentIndex(table->findText("Customers"));
  SaveShot(*steps[0], "ttt_source");
  Find<QPushButton>(steps[0].get(), "btnNext")->click();
  // Create New Table opens the create-table dialog filled from the source
  // table, and "..." the values of a source column; both are shot open,
  // then closed without a change.
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      SaveShot(*dialog, "ttt_create_table");
      dialog->close();
    }
  });
  Find<QToolButton>(steps[1].get(), "btnNewTable")->click();
  QTimer::singleShot(0, [] {
    if (QWidget* viewer = QApplication::activeModalWidget()) {
      SaveShot(*viewer, "ttt_column_values");
      viewer->close();
    }
  });
  Find<QToolButton>(steps[1].get(), "btnValues3")->click();
  auto* load = Find<QComboBox>(steps[1].get(), "cbbLoadType");
  load->setCurrentIndex(load->findText("Replace"));
  SaveShot(*steps[1], "ttt_target");
  Find<QPushButton>(steps[1].get(), "btnNext")->click();
  SaveShot(*steps[2], "ttt_summary");
  // Plan: the plan view is shot once it shows, then Back returns to the
  // summary.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&poll] {
    auto* view = qobject_cast<TPlanDlg*>(QApplication::activeModalWidget());
    if (!view) return;
    poll.stop();
    SaveShot(*view, "ttt_plan");
    view->reject();
  });
  poll.start();
  Find<QPushButton>(steps[2].get(), "btnPlan")->click();
  Find<QPushButton>(steps[2].get(), "btnNext")->click();
  SaveShot(*steps[3], "ttt_run_done");
}

}  // namespace

void SaveWizardShots(const std::string& folder) {
  RegisterEngineClasses();
  RegisterWizardClasses();
  auto source = LogOnFile(folder + "/wizard_source.db");
  auto target = LogOnFile(folder + "/wizard_target.db");
  source->GetConnection().ExecSQL(
      "create table Customers(Id integer primary key, Name text, City text, Joined text);"
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 200000)"
      " insert into Customers select x, 'Customer ' || x, case x % 3 when 0 then 'Lisbon'"
      " when 1 then 'Oslo' else 'Tallinn' end, date('2020-01-01', '+' || (x % 900) || ' days')"
      " from c;");
  target->GetConnection().ExecSQL(
      "create table Clients(Id integer primary key, Name text, Town text, Joined date);");
  shots::TPublishedDatabases published(*source, *target);
  TClonaroSessionObjectFactory& names = published.Names();
  TSessionManager manager;
  {
    auto kind = TConvertTypeOptions::CreateFromConvertType("QueryToTable");
    T1To1Wizard wizard(*kind, names, manager);
    const auto& steps = wizard.Dialogs();
    wizard.Start();
    Find<TSqlEditor>(steps[0].get(), "edtSql")
        ->setText("select Id,\n       Name,\n       City,\n       Joined\nfrom Customers");
    Find<QPushButton>(steps[0].get(), "btnGetFields")->click();
    SaveShot(*steps[0], "wizard_source");
    Find<QPushButton>(steps[0].get(), "btnNext")->click();
    auto* table = Find<QComboBox>(steps[1].get(), "cbbDestTable");
    table->setCurrentIndex(table->findText("Clients"));
    auto* load = Find<QComboBox>(steps[1].get(), "cbbLoadType");
    load->setCurrentIndex(load->findText("Upsert"));
    Find<QComboBox>(steps[1].get(), "cbbUpdateKey")->setCurrentText("Id");
    SaveShot(*steps[1], "wizard_target");
    Find<QPushButton>(steps[1].get(), "btnNext")->click();
    auto* rows = Find<QComboBox>(steps[2].get(), "cbbConvertRows");
    rows->setCurrentIndex(1);
    Find<QSpinBox>(steps[2].get(), "edtConvertRows")->setValue(150000);
    Find<QLineEdit>(steps[2].get(), "edtLogFile")
        ->setText(QString::fromStdString(folder + "/wizard.log"));
    SaveShot(*steps[2], "wizard_summary");
    // The run step while the rows go over, then at its end.
    QTimer::singleShot(150, [&] { SaveShot(*steps[3], "wizard_run_during"); });
    Find<QPushButton>(steps[2].get(), "btnNext")->click();
    SaveShot(*steps[3], "wizard_run_done");
  }
  SaveTableToTableShots(names, manager);
}
