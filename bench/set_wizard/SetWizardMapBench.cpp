// Tables To Tables on a source of many tables: from the source step with
// every table checked to the map step, offscreen, medians of 3. Two
// targets: an empty one (every row "To Be Created") and one that holds
// every table already (every row mapped by name).
//
//   bench_set_wizard_map [tables]
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "UClonaroSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "UNToNWizard.h"
#include "UPublishedSessionObjectFactory.h"
#include "USessionManager.h"
#include "UUniConnection.h"
#include "UWizardRegistration.h"

namespace {

std::unique_ptr<TDBObjectFactory> LogOn(const std::string& file) {
  auto f = std::make_unique<TDBObjectFactory>("Sqlite");
  f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
  f->GetDBLogon().LogonFromParams(TStringList{"sqlite_database=" + file});
  return f;
}

std::string ManyTables(int tables) {
  std::string sql = "begin;";
  for (int i = 0; i < tables; ++i) {
    const std::string t = "t" + std::to_string(i);
    sql += "create table " + t + "(id integer primary key, name text, amount real, day text);";
    sql += "insert into " + t + " values (1, 'a', 1.5, '2024-01-01');";
  }
  return sql + "commit;";
}

// Seconds from Start to the map step shown, and from there (Next: every
// row with an existing table and no stored map is mapped now, which reads
// that table) to the summary.
std::pair<double, double> ToTheMapStep(TClonaroSessionObjectFactory& names,
                                       TSessionManager& manager, int tables) {
  auto kind = TConvertTypeOptions::CreateFromConvertType("TableSetToTableSet");
  const auto start = std::chrono::steady_clock::now();
  TNToNWizard wizard(*kind, names, manager);
  wizard.Start();
  const auto& steps = wizard.Dialogs();
  steps[0]->findChild<QPushButton*>("btnNext")->click();
  steps[1]->findChild<QPushButton*>("btnNext")->click();
  QApplication::processEvents();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int rows = steps[2]->findChild<QTableWidget*>("grdTables")->rowCount();
  if (!steps[2]->isVisible() || rows != tables) {
    std::fprintf(stderr, "the map step was not reached with %d rows (%d)\n", tables, rows);
    std::exit(1);
  }
  const auto map = std::chrono::steady_clock::now();
  steps[2]->findChild<QPushButton*>("btnNext")->click();
  const double check =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - map).count();
  if (!steps[3]->isVisible()) {
    std::fprintf(stderr, "the summary was not reached\n");
    std::exit(1);
  }
  return {seconds, check};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int tables = argc > 1 ? std::atoi(argv[1]) : 500;
  QTemporaryDir dir;
  RegisterDbClasses();
  RegisterEngineClasses();
  RegisterWizardClasses();
  auto source = LogOn(dir.filePath("source.db").toStdString());
  source->GetConnection().ExecSQL(ManyTables(tables));
  TClonaroSessionObjectFactory names;
  TPublishedSessionObjectFactory publishedNames(&names);
  TSessionManager manager;
  for (const bool existing : {false, true}) {
    const std::string file = dir.filePath(existing ? "full.db" : "empty.db").toStdString();
    auto target = LogOn(file);
    if (existing) target->GetConnection().ExecSQL(ManyTables(tables));
    TPublishedDBFactories published(*source, *target);
    std::vector<double> toMap, toSummary;
    for (int i = 0; i < 3; ++i) {
      const auto [a, b] = ToTheMapStep(names, manager, tables);
      toMap.push_back(a);
      toSummary.push_back(b);
    }
    std::sort(toMap.begin(), toMap.end());
    std::sort(toSummary.begin(), toSummary.end());
    std::printf(
        "%d tables, target %s: source step to map step %.3f s, map step to summary %.3f s "
        "(medians of 3)\n",
        tables, existing ? "holding every table" : "empty", toMap[1], toSummary[1]);
  }
  return 0;
}
