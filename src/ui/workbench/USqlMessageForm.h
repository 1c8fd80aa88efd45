// The outcome of an SQL action (caption "Sql Message"): a message, red for
// an error, and the SQL it concerns in a read-only editor.
#pragma once

#include <QDialog>

class QLabel;
class TSqlEditor;

class TSqlMessageForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSqlMessageForm(QWidget* parent = nullptr);

  void ShowSql(const QString& text);
  void ShowMessageText(const QString& text, bool isError);

  QString MessageText() const;
  bool IsError() const { return IsError_; }
  QString SqlText() const;

 private:
  QLabel* lblMessage;
  TSqlEditor* edtSql;
  bool IsError_ = false;
};
