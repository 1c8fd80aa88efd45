/*
 * Checks the error report dialog end to end: its message appears unchanged in a read-only text
 * box, its copy button puts that exact text on the clipboard, and its close button hides it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

#include "UErrorReportDialog.h"

namespace {
QApplication& App() {
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  // An application is created only when none exists yet, so tests in one process share a single
  // QApplication, and the static pointer keeps it alive for the whole run.
  static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *static_cast<QApplication*>(QApplication::instance());
}
}  // namespace

TEST(ErrorReportDialogTest, ShowsTheMessageAndCopiesItToTheClipboard) {
  App();
  TErrorReportDialog dialog("Cannot create \"/x\"\nsecond line");
  dialog.show();
  auto* memo = dialog.findChild<QPlainTextEdit*>("MemoMessage");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->toPlainText(), "Cannot create \"/x\"\nsecond line");
  EXPECT_TRUE(memo->isReadOnly());
  // Seeding the clipboard with other text first shows that the copy button really replaced it.
  QGuiApplication::clipboard()->setText("old");
  auto* copy = dialog.findChild<QPushButton*>("BtnCopy");
  ASSERT_NE(copy, nullptr);
  copy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Cannot create \"/x\"\nsecond line");
  auto* close = dialog.findChild<QPushButton*>("BtnClose");
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_FALSE(dialog.isVisible());
}
