// The start of window mode on a database of 500 tables: the main window is
// built and shown, the logon dialog connects both sides and the trees are
// filled. The goal is well under a second per start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "UActionGuard.h"
#include "UDBGlobalStore.h"
#include "UDBLogonWindow.h"
#include "UDBObjectFactory.h"
#include "UDBToDBLogonForm.h"
#include "UDbRegistration.h"
#include "UMainForm.h"
#include "UUniConnection.h"
#include "UWorkbenchRegistration.h"

namespace {

// All the CREATE TABLE statements share one transaction and commit once; the tables stay empty,
// and the path is returned for the logon.
std::string MakeDatabase(const std::string& path, int tables) {
  TUniConnection c;
  c.SetProviderName("SQLite");
  c.SetDatabase(path);
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
  c.StartTransaction();
  for (int i = 0; i < tables; ++i)
    c.ExecSQL("create table t" + std::to_string(i) +
              "(id integer primary key, name text, amount real, created text)");
  c.Commit();
  return path;
}

void TypeAndConnect(TDBLogonWindow* form, const std::string& path) {
  form->findChild<QLineEdit*>("edtSqliteFile")->setText(QString::fromStdString(path));
  // The path is typed into the dialog's SQLite file field before TryConnect runs through
  // TActionGuard::Run.
  TActionGuard::Run([form] { form->TryConnect(); });
}

void BM_WindowModeStartWith500Tables(benchmark::State& state) {
  QTemporaryDir dir;
  std::string source = MakeDatabase(dir.filePath("source.db").toStdString(), 500);
  std::string target = MakeDatabase(dir.filePath("target.db").toStdString(), 500);
  for (auto _ : state) {
    TDBObjectFactory sourceFactory("Sqlite"), targetFactory("Sqlite");
    SourceDBObjectFactory = &sourceFactory;
    TargetDBObjectFactory = &targetFactory;
    {
      TMainForm form(TWorkbenchEnv(), &sourceFactory, &targetFactory);
      form.show();
      // The zero timer fires at the next event processing; if the active modal widget is then the
      // logon dialog, it fills in both sides and presses OK, and otherwise nothing is filled in.
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TDBToDBLogonForm*>(QApplication::activeModalWidget());
        if (!dialog) return;
        TypeAndConnect(dialog->SourceForm(), source);
        TypeAndConnect(dialog->TargetForm(), target);
        dialog->OkClick();
      });
      if (!form.Logon()) state.SkipWithError("logon failed");
      // Processing pending events before the form is destroyed makes queued work count in this
      // iteration's time.
      QApplication::processEvents();
    }
    // The globals are cleared after the inner scope has destroyed the form and before the
    // factories go out of scope, so they never point at a destroyed factory.
    SourceDBObjectFactory = nullptr;
    TargetDBObjectFactory = nullptr;
  }
}
BENCHMARK(BM_WindowModeStartWith500Tables)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  // The offscreen platform is used only when the caller has not chosen one.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  RegisterDbClasses();
  RegisterWorkbenchClasses();
  // The benchmarks run only after the QApplication and the class registrations exist, since every
  // iteration builds widgets.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
