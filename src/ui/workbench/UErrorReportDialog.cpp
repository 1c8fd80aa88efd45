/*
 * Shows an error message in a read-only text box with Copy and Close buttons; Copy puts the box's
 * text on the clipboard.
 */
#include "UErrorReportDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TErrorReportDialog::TErrorReportDialog(const QString& message, QWidget* parent)
    : QDialog(parent), MemoMessage_(new QPlainTextEdit(this)) {
  setObjectName("ErrorReportForm");
  setWindowTitle("Error Report");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("An error occurred:", this));
  MemoMessage_->setObjectName("MemoMessage");
  // Read-only keeps the reported text unchanged while still letting the user select it.
  MemoMessage_->setReadOnly(true);
  MemoMessage_->setPlainText(message);
  layout->addWidget(MemoMessage_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* copy = buttons->addButton("Copy", QDialogButtonBox::ActionRole);
  copy->setObjectName("BtnCopy");
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("BtnClose");
  connect(copy, &QPushButton::clicked, this, &TErrorReportDialog::CopyToClipboard);
  // Close carries the reject role, so its click reaches reject through the box's rejected signal.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 320);
}

// Read back from the text box, so Copy takes exactly what is shown.
QString TErrorReportDialog::Message() const { return MemoMessage_->toPlainText(); }

void TErrorReportDialog::CopyToClipboard() { QGuiApplication::clipboard()->setText(Message()); }
