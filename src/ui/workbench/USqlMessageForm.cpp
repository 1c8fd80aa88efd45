/*
 * A dialog that shows one message above the SQL it concerns. ShowMessageText sets the label's text
 * and colour and records whether it is an error, ShowSql fills the read-only editor, and the
 * getters read both back.
 */
#include "USqlMessageForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "USqlEditor.h"

TSqlMessageForm::TSqlMessageForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SqlMessageForm");
  setWindowTitle("Sql Message");
  resize(600, 360);
  lblMessage = new QLabel(this);
  lblMessage->setObjectName("lblMessage");
  lblMessage->setWordWrap(true);
  QFont bold = lblMessage->font();
  bold.setBold(true);
  lblMessage->setFont(bold);
  edtSql = new TSqlEditor(this);
  edtSql->setObjectName("edtSql");
  edtSql->setReadOnly(true);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("btnClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblMessage);
  // The stretch factor 1 gives the editor all the height that the label and the button row leave.
  layout->addWidget(edtSql, 1);
  layout->addLayout(buttons);
}

void TSqlMessageForm::ShowSql(const QString& text) {
  // The editor stays read-only for the user; it is made writable only around setText and locked
  // again at once.
  edtSql->setReadOnly(false);
  edtSql->setText(text);
  edtSql->setReadOnly(true);
}

void TSqlMessageForm::ShowMessageText(const QString& text, bool isError) {
  IsError_ = isError;
  lblMessage->setText(text);
  lblMessage->setStyleSheet(isError ? "color: red;" : "color: black;");
}

QString TSqlMessageForm::MessageText() const { return lblMessage->text(); }

QString TSqlMessageForm::SqlText() const { return edtSql->text(); }
