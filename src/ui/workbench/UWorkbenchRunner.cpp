#include "UWorkbenchRunner.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "UAppHooks.h"
#include "UErrorReportDialog.h"
#include "UException.h"
#include "UProcessArgs.h"
#include "UStrUtils.h"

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

}  // namespace

int RunWorkbench(const std::string& title) {
  static std::string program =
      TProcessArgs::ParamStr(0).empty() ? std::string("tabulo") : TProcessArgs::ParamStr(0);
  static char* argv[] = {program.data(), nullptr};
  static int argc = 1;
  TTabuloApplication app(argc, argv);
  THooksGuard hooks;

  // The real main form replaces this window when the workbench arrives.
  QMainWindow window;
  window.setObjectName("MainForm");
  window.setWindowTitle(QString::fromStdString(title));
  window.resize(1000, 700);
  window.show();

  if (const char* ms = std::getenv("TABULO_AUTOCLOSE_MS")) {
    int delay = StrToIntDef(ms, -1);
    if (delay >= 0)
      QTimer::singleShot(delay, &window, [&window] {
        std::printf("Closing window: %s\n", window.windowTitle().toStdString().c_str());
        std::fflush(stdout);
        window.close();
      });
  }
  return app.exec();
}
