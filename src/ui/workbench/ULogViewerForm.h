// Shows a log text, read-only.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class TLogViewerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLogViewerForm(QWidget* parent = nullptr);
  // Lines may end with "\r\n"; they are shown without the "\r".
  void SetLogText(const QString& text);
  QString LogText() const;
  // A line under the log, such as where the log file is.
  void SetNote(const QString& text);

 private:
  QPlainTextEdit* memLog;
  QLabel* lblLogNote;
};
