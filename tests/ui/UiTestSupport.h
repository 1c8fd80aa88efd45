// Shared pieces of the window tests: the application object, recorded
// message boxes and error reports, and small SQLite fixtures.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "UAppHooks.h"
#include "UMessageDlg.h"

namespace tabulo::test {

inline QApplication& UiApp() {
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  return *static_cast<QApplication*>(QApplication::instance());
}

// A fixture base that makes the application object before any member
// widget of the fixture is built.
struct UiTest : ::testing::Test {
  UiTest() { UiApp(); }
};

// Answers every message box with Answer and every error that reaches the
// application's handler is recorded instead of shown; both restored at
// destruction.
class TRecordedDialogs {
 public:
  TRecordedDialogs() {
    TMessageDlg::SetHandler([this](TMessageDlg::TKind, const QString& title, const QString& text) {
      Titles << title;
      Messages << text;
      return Answer;
    });
    TAppHooks::SetUnhandledException(
        [this](const std::exception& e) { Errors.push_back(e.what()); });
  }
  ~TRecordedDialogs() {
    TMessageDlg::SetHandler(nullptr);
    TAppHooks::SetUnhandledException(nullptr);
  }
  TRecordedDialogs(const TRecordedDialogs&) = delete;
  TRecordedDialogs& operator=(const TRecordedDialogs&) = delete;

  bool Answer = true;
  QStringList Titles;
  QStringList Messages;
  std::vector<std::string> Errors;
};

// Lets deferred deletions run (closed child windows are freed that way).
inline void FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

}  // namespace tabulo::test
