/*
 * Routes every open and save file request through one Choose step, which either hands the request
 * to a test handler or runs a modal QFileDialog.
 */
#include "UFileChooser.h"

#include <QFileDialog>

namespace {
// A function-local static that stays empty until SetHandler installs a handler.
TFileChooser::THandler& Handler() {
  static TFileChooser::THandler handler;
  return handler;
}
}  // namespace

void TFileChooser::SetHandler(THandler handler) { Handler() = std::move(handler); }

QString TFileChooser::FilterOf(const std::string& filter) {
  // For example, "Sql File (*.sql)|*.sql" gives "Sql File (*.sql)"; text without a bar is returned
  // whole.
  const size_t bar = filter.find('|');
  return QString::fromStdString(bar == std::string::npos ? filter : filter.substr(0, bar));
}

QString TFileChooser::OpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                   const QString& filter) {
  return Choose(parent, {false, caption, start, filter, QString()});
}

QString TFileChooser::SaveFileName(QWidget* parent, const QString& caption, const QString& start,
                                   const QString& filter, const QString& defaultSuffix) {
  return Choose(parent, {true, caption, start, filter, defaultSuffix});
}

QString TFileChooser::Choose(QWidget* parent, const TRequest& request) {
  if (Handler()) return Handler()(request);
  QFileDialog dialog(parent, request.Caption, request.Start, request.Filter);
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Only open requests insist on an existing file.
  if (!request.Save) dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
  // Cancelling, or ending with no selection, gives an empty string, the same answer a handler
  // gives for a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}
