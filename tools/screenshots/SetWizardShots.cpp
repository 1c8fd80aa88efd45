// The set wizards' steps for tabulo_screenshots: Similar Tables To 1 Table
// and Tables To Tables (with the Map Fields dialog), over two SQLite files
// of the given folder.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <memory>
#include <string>

#include "UClonaroSessionObjectFactory.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UEngineRegistration.h"
#include "UFieldsMapper.h"
#include "UMapFieldsDlg.h"
#include "UNTo1Wizard.h"
#include "UNToNItemMapController.h"
#include "UNToNWizard.h"
#include "USessionManager.h"
#include "UTableItemMapFiledsConfigColumnController.h"
#include "UUniConnection.h"
#include "UWizardRegistration.h"

#include "ShotDatabases.h"

// Defined in Screenshots.cpp, where it forwards to Save.
void SaveShot(QWidget& widget, const QString& name);

namespace {

using shots::Find;
using shots::LogOnFile;

// Looks up the button by object name in the step and clicks it, as a user would.
void Click(TWizardDlg* dialog, const char* name) { Find<QPushButton>(dialog, name)->click(); }

// The steps go from index 0 for the source to index 3 for the run. Each Next click is made on the
// step that is currently shown.
void SimilarTablesShots(TClonaroSessionObjectFactory& names, TSessionManager& manager) {
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableSetToTable");
  TNTo1Wizard wizard(*kind, names, manager);
  const auto& steps = wizard.Dialogs();
  wizard.Start();
  auto* tables = Find<QTableWidget>(steps[0].get(), "grdTableList");
  // Every row whose column 1 does not start with "orders_" is unchecked, so cities and products
  // are cleared and orders_2023 and orders_2024 stay checked.
  for (int r = 0; r < tables->rowCount(); ++r)
    if (!tables->item(r, 1)->text().startsWith("orders_"))
      tables->item(r, 0)->setCheckState(Qt::Unchecked);
  SaveShot(*steps[0], "set_n_to_1_source");
  Click(steps[0].get(), "btnNext");
  auto* table = Find<QComboBox>(steps[1].get(), "cbbDestTable");
  table->setCurrentIndex(table->findText("orders"));
  SaveShot(*steps[1], "set_n_to_1_target");
  Click(steps[1].get(), "btnNext");
  SaveShot(*steps[2], "set_n_to_1_summary");
  Click(steps[2].get(), "btnNext");
  SaveShot(*steps[3], "set_n_to_1_run_done");
}

// This wizard has five steps. After the run, two Back clicks return to the mapping step, 4 to 3 to
// 2, for the last shot.
void TablesToTablesShots(TClonaroSessionObjectFactory& names, TSessionManager& manager) {
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet");
  TNToNWizard wizard(*kind, names, manager);
  const auto& steps = wizard.Dialogs();
  wizard.Start();
  SaveShot(*steps[0], "set_n_to_n_source");
  Click(steps[0].get(), "btnNext");
  Find<QRadioButton>(steps[1].get(), "rbAppend")->click();
  SaveShot(*steps[1], "set_n_to_n_target");
  Click(steps[1].get(), "btnNext");
  SaveShot(*steps[2], "set_n_to_n_map");
  // The cast relies on this wizard's map controller being a TNToNItemMapController.
  auto& map = static_cast<TNToNItemMapController&>(wizard.ViewConfiguration().ItemMapController());
  TFieldsMapper& mapper = map.FieldsColumn().FieldsMapper();
  // In place of running the dialog modally, Exec shows it, shoots it and hides it. It returns
  // Rejected, so the mapping is left as it was.
  mapper.Exec = [](TMapFieldsDlg& dialog) {
    dialog.show();
    SaveShot(dialog, "set_n_to_n_map_fields");
    dialog.hide();
    return int(QDialog::Rejected);
  };
  auto* grid = Find<QTableWidget>(steps[2].get(), "grdTables");
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 1)->text() == "cities") map.FieldsColumn().ConfigFields(r);
  Click(steps[2].get(), "btnNext");
  SaveShot(*steps[3], "set_n_to_n_summary");
  Click(steps[3].get(), "btnNext");
  SaveShot(*steps[4], "set_n_to_n_run_done");
  Click(steps[4].get(), "btnBack");
  Click(steps[3].get(), "btnBack");
  SaveShot(*steps[2], "set_n_to_n_map_after_run");
}

}  // namespace

// Each orders table gets 5000 rows. orders_2024 is offset by 5000, so x=1 gives id 5001 and amount
// 1.5. The customer number is x % 90, and the dates run through the year by x % 365.
void SaveSetWizardShots(const std::string& folder) {
  RegisterEngineClasses();
  RegisterWizardClasses();
  auto source = LogOnFile(folder + "/set_source.db");
  auto target = LogOnFile(folder + "/set_target.db");
  source->GetConnection().ExecSQL(
      "create table cities(id integer primary key, name text, country text);"
      "insert into cities values (1, 'Lisbon', 'PT'), (2, 'Oslo', 'NO'), (3, 'Tallinn', 'EE');"
      "create table products(id integer primary key, title text not null, price real);"
      "create index products_title on products(title);"
      "insert into products values (1, 'Pen', 1.5), (2, 'Ink', 3.2);"
      "create table orders_2023(id integer primary key, customer integer, amount real,"
      " ordered text);"
      "create table orders_2024(id integer primary key, customer integer, amount real,"
      " ordered text);"
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000)"
      " insert into orders_2023 select x, x % 90, x * 1.25, date('2023-01-01', '+' ||"
      " (x % 365) || ' days') from c;"
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000)"
      " insert into orders_2024 select 5000 + x, x % 90, x * 1.5, date('2024-01-01', '+' ||"
      " (x % 365) || ' days') from c;");
  // The target has only cities and orders, so products has no table of the same name there.
  target->GetConnection().ExecSQL(
      "create table cities(id integer primary key, name text, country text);"
      "create table orders(id integer primary key, customer integer, amount real, ordered date);");
  // The factories and session names stay published until the function returns, and both wizards
  // use them along with the shared manager.
  shots::TPublishedDatabases published(*source, *target);
  TClonaroSessionObjectFactory& names = published.Names();
  TSessionManager manager;
  SimilarTablesShots(names, manager);
  TablesToTablesShots(names, manager);
}
