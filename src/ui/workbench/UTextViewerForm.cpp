/*
 * Shows a value read-only in a resizable window: SetText shows text in the default font, SetBytes
 * shows bytes as hexadecimal in a fixed font, and Text returns what is shown.
 */
#include "UTextViewerForm.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTextViewerForm::TTextViewerForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TextViewerForm");
  setWindowTitle("Text");
  resize(560, 380);
  memText = new QPlainTextEdit(this);
  memText->setObjectName("memText");
  memText->setReadOnly(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setObjectName("btnClose");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memText);
  layout->addWidget(buttons);
}

void TTextViewerForm::SetText(const QString& text) {
  // Each setter sets its own font, so reusing the form for text after bytes drops the fixed font.
  memText->setFont(QFont());
  memText->setPlainText(text);
}

void TTextViewerForm::SetBytes(const QByteArray& bytes) {
  memText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // For example, the bytes 0x0a and 0xff show as 0AFF, with no separators.
  memText->setPlainText(QString::fromLatin1(bytes.toHex().toUpper()));
}

QString TTextViewerForm::Text() const { return memText->toPlainText(); }
