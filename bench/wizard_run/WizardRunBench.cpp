// A run in the window against the same session from the command line:
// 1,000,000 rows of a query source appended into a table, medians of 3.
// The window run goes through the wizard offscreen (its run step, its
// progress outputer and its message pump); a 10 ms timer counts how often
// the window got to handle its events during the run, and the longest gap.
//
//   bench_wizard_run <tabulo executable> [rows]
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "UClonaroSessionObjectFactory.h"
#include "UPublishedSessionObjectFactory.h"
#include "UConvertDlg.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "USessionManager.h"
#include "UT1To1Wizard.h"
#include "UUniConnection.h"
#include "UWizardRegistration.h"

namespace {

// ForceCreateDatabase lets the logon create a missing file, and the returned factory keeps its
// connection for the SQL run below.
std::unique_ptr<TDBObjectFactory> LogOn(const std::string& file) {
  auto f = std::make_unique<TDBObjectFactory>("Sqlite");
  f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
  f->GetDBLogon().LogonFromParams(TStringList{"sqlite_database=" + file});
  return f;
}

// The vector is taken by value, so sorting leaves the caller's order alone; with 3 values, index 1
// is the middle one.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_wizard_run <tabulo executable> [rows]\n");
    return 2;
  }
  const std::string exe = argv[1];
  // When no row count is given, 1,000,000 rows are used; atol turns text that is not a number into
  // 0.
  const long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
  QTemporaryDir dir;
  // Both variables are set before QApplication is built, and std::system passes them to the
  // command line child, so both runs keep their settings in the throwaway folder; the value 0
  // keeps any platform the caller has already chosen.
  setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  RegisterDbClasses();
  RegisterEngineClasses();
  RegisterWizardClasses();
  const std::string folder = dir.path().toStdString();
  const std::string sourceFile = folder + "/source.db", targetFile = folder + "/target.db";
  auto source = LogOn(sourceFile);
  auto target = LogOn(targetFile);
  // One statement fills the table through a recursive CTE; row x = 3, for example, gets name 'name
  // 3', amount 0.75 and born '2000-01-04', since the date moves by x % 9000 days.
  source->GetConnection().ExecSQL(
      "create table big(id integer primary key, name text, amount real, born text);"
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
      std::to_string(rows) +
      ") insert into big select x, 'name ' || x, x * 0.25, date('2000-01-01', '+' || (x % 9000)"
      " || ' days') from c;");
  target->GetConnection().ExecSQL(
      "create table copy(id integer, name text, amount real, born text);");
  const std::string session = folder + "/big.ulq";
  // One session file, holding both database paths, drives the command line run and the window run,
  // so both copy the same query into the same table.
  std::ofstream(session) << "[Load]\nConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
                            "Sql=select id, name, amount, born from big\nDestTable=copy\n"
                            "LoadType=0\nErrorsToAllow=0\n[SourceDB]\nDatabase="
                         << sourceFile << "\n[TargetDB]\nDatabase=" << targetFile << "\n";

  TPublishedDBFactories published(*source, *target);
  TClonaroSessionObjectFactory names;
  TPublishedSessionObjectFactory publishedNames(&names);
  TSessionManager manager;

  std::vector<double> cli, window, ticksPerSecond, longestGap;
  for (int round = 0; round < 3; ++round) {
    // The table is emptied before each run, so every run appends into an empty table and it does
    // not grow across rounds.
    target->GetConnection().ExecSQL("delete from copy");
    const std::string command = exe + " session=" + session + " logfile=" + folder + "/cli.log";
    auto start = std::chrono::steady_clock::now();
    // std::system blocks until the child exits, so the time includes process start; a failed run
    // is only reported, and its time is still recorded.
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "command line run failed\n");
    cli.push_back(Seconds(start));

    target->GetConnection().ExecSQL("delete from copy");
    auto kind = TConvertTypeOptions::CreateFromConvertType("QueryToTable");
    T1To1Wizard wizard(*kind, names, manager);
    wizard.OpenSessionFile(session);
    long ticks = 0;
    qint64 gap = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    timer.setInterval(10);
    // The timer fires only when the event loop runs during StartConvert; gap becomes the longest
    // time in ms between two ticks, the first measured from sinceTick.start().
    QObject::connect(&timer, &QTimer::timeout, [&] {
      ++ticks;
      gap = std::max(gap, sinceTick.restart());
    });
    start = std::chrono::steady_clock::now();
    sinceTick.start();
    timer.start();
    // The window time runs until StartConvert returns.
    wizard.StartConvert();
    timer.stop();
    const double s = Seconds(start);
    const TConvertRunResult& result =
        wizard.ViewConfiguration().ExecuteController().Executor().LastResult();
    // A run that fails or copies a different number of rows prints the output pane's text, but its
    // time still counts.
    if (!result.AllSucceeded() || result.TotalRows != rows)
      std::fprintf(stderr, "window run: %lld rows, not all succeeded:\n%s\n", static_cast<long long>(result.TotalRows),
                   wizard.ConvertDialog()
                       ->findChild<QPlainTextEdit*>("memOutput")
                       ->toPlainText()
                       .toStdString()
                       .c_str());
    window.push_back(s);
    // With a 10 ms interval, at most about 100 ticks per second are possible; for example, 300
    // ticks in 4 s gives 75.
    ticksPerSecond.push_back(ticks / s);
    longestGap.push_back(double(gap));
  }
  const double c = Median(cli), w = Median(window);
  std::printf("rows: %ld\n", rows);
  std::printf("command line: %.2f s (median of 3)\n", c);
  // The window's cost relative to the command line: c = 4.0 and w = 4.4 print +10.0%.
  std::printf("window:       %.2f s (median of 3), %+.1f%%\n", w, (w / c - 1) * 100);
  std::printf("window events handled: %.0f per second, longest gap %.0f ms\n",
              Median(ticksPerSecond), Median(longestGap));
  return 0;
}
