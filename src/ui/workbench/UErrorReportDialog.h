// The error report window: the message, a button that copies it to the
// clipboard, and a button that closes the window.
#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

class TErrorReportDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TErrorReportDialog(const QString& message, QWidget* parent = nullptr);
  QString Message() const;

 public slots:
  void CopyToClipboard();

 private:
  QPlainTextEdit* MemoMessage_;
};
