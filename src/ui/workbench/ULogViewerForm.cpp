/*
 * Shows log text in a read-only, fixed-width editor that does not wrap lines, with an optional
 * note label underneath. The label stays hidden while its text is empty. Callers set the text and
 * the note before running the dialog.
 */
#include "ULogViewerForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogViewerForm::TLogViewerForm(QWidget* parent) : QDialog(parent) {
  setObjectName("LogViewerForm");
  setWindowTitle("Log");
  memLog = new QPlainTextEdit(this);
  memLog->setObjectName("memLog");
  memLog->setReadOnly(true);
  memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The placeholder appears only while the text is empty, for example when nothing was logged.
  memLog->setPlaceholderText("Nothing was logged in this run.");
  lblLogNote = new QLabel(this);
  lblLogNote->setObjectName("lblLogNote");
  lblLogNote->setWordWrap(true);
  lblLogNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblLogNote->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memLog);
  layout->addWidget(lblLogNote);
  layout->addWidget(buttons);
  resize(720, 420);
}

void TLogViewerForm::SetLogText(const QString& text) {
  QString shown = text;
  // Only the carriage returns are removed, so "a\r\nb" is shown as "a\nb". LogText therefore
  // answers the text without them, not the text that was passed in.
  shown.remove('\r');
  memLog->setPlainText(shown);
}

QString TLogViewerForm::LogText() const { return memLog->toPlainText(); }

void TLogViewerForm::SetNote(const QString& text) {
  lblLogNote->setText(text);
  // An empty note hides the label again, so the layout leaves no blank line under the log.
  lblLogNote->setVisible(!text.isEmpty());
}
