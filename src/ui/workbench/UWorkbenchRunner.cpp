#include "UWorkbenchRunner.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "UActionGuard.h"
#include "UAppHooks.h"
#include "UDBGlobalStore.h"
#include "UErrorReportDialog.h"
#include "UException.h"
#include "UMainForm.h"
#include "UProcessArgs.h"
#include "UStrUtils.h"
#include "UWorkbenchRegistration.h"

namespace {

// Hands exceptions that escape an event handler to the application's
// handler; the loop goes on.
class TTabuloApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
      return false;  // a silent abort is not reported
    } catch (const std::exception& e) {
      TAppHooks::HandleUnhandledException(e);
      return false;
    }
  }
};

// Installs the window-mode hooks for its lifetime.
class THooksGuard {
 public:
  THooksGuard() {
    TAppHooks::SetProcessMessages([] { QCoreApplication::processEvents(); });
    TAppHooks::SetShowErrorReport([](const std::string& message) {
      TErrorReportDialog dialog(QString::fromStdString(message));
      dialog.exec();
    });
  }
  ~THooksGuard() {
    TAppHooks::SetProcessMessages(nullptr);
    TAppHooks::SetShowErrorReport(nullptr);
  }
};

// The window application lives until the process ends: windows owned by
// objects of lower layers (the logon forms) are freed after the loop, and a
// widget must never outlive the application object.
TTabuloApplication& Application() {
  static std::string program =
      TProcessArgs::ParamStr(0).empty() ? std::string("tabulo") : TProcessArgs::ParamStr(0);
  static char* argv[] = {program.data(), nullptr};
  static int argc = 1;
  static auto* app = new TTabuloApplication(argc, argv);
  return *app;
}

}  // namespace

int RunWorkbench(const TWorkbenchEnv& env) {
  TTabuloApplication& app = Application();
  app.setApplicationName("Tabulo");
  // The installed menu entry and icon (tabulo.desktop, hicolor "tabulo").
  QGuiApplication::setDesktopFileName("tabulo");
  QApplication::setWindowIcon(QIcon::fromTheme("tabulo"));
  THooksGuard hooks;

  RegisterWorkbenchClasses();

  TMainForm window(env, SourceDBObjectFactory, TargetDBObjectFactory);
  window.show();
  QTimer::singleShot(0, &window,
                     [&window] { TActionGuard::Run([&window] { window.AfterShow(); }); });

  if (const char* ms = std::getenv("TABULO_AUTOCLOSE_MS")) {
    int delay = StrToIntDef(ms, -1);
    if (delay >= 0)
      QTimer::singleShot(delay, &window, [&window] {
        std::printf("Closing window: %s\n", window.windowTitle().toStdString().c_str());
        std::fflush(stdout);
        QApplication::closeAllWindows();
      });
  }
  return app.exec();
}

int RunWorkbench(const std::string& title) {
  TWorkbenchEnv env;
  env.Title = title;
  return RunWorkbench(env);
}
