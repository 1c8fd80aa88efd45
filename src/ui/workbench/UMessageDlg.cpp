/*
 * Routes every message box through the private Show. Show passes the kind, title and text to the
 * handler set with SetHandler when there is one, and otherwise opens the matching QMessageBox. The
 * handler sits in a function-local static, so all callers share it and it is created on first use.
 */
#include "UMessageDlg.h"

#include <QMessageBox>

namespace {
TMessageDlg::THandler& Handler() {
  static TMessageDlg::THandler handler;
  return handler;
}
}  // namespace

void TMessageDlg::SetHandler(THandler handler) { Handler() = std::move(handler); }

void TMessageDlg::ShowMessage(QWidget* parent, const QString& text) {
  Show(parent, TKind::Information, "Tabulo", text);
}

void TMessageDlg::ShowError(QWidget* parent, const QString& title, const QString& text) {
  Show(parent, TKind::Error, title, text);
}

bool TMessageDlg::Confirm(QWidget* parent, const QString& text) {
  return Show(parent, TKind::Confirmation, "Confirm", text);
}

bool TMessageDlg::AskYesNo(QWidget* parent, const QString& text) {
  return Show(parent, TKind::Question, "Confirm", text);
}

bool TMessageDlg::Show(QWidget* parent, TKind kind, const QString& title, const QString& text) {
  // The handler's answer replaces the box entirely, so no modal loop runs and parent goes unused.
  if (Handler()) return Handler()(kind, title, text);
  switch (kind) {
    case TKind::Information:
      QMessageBox::information(parent, title, text);
      return true;
    case TKind::Warning:
      QMessageBox::warning(parent, title, text);
      return true;
    case TKind::Error:
      QMessageBox::critical(parent, title, text);
      return true;
    case TKind::Confirmation:
      // Cancel is the default button; only an explicit OK returns true.
      return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                   QMessageBox::Cancel) == QMessageBox::Ok;
    case TKind::Question:
      return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No) == QMessageBox::Yes;
  }
  return false;
}
