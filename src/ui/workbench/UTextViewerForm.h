// A long cell value in a window of its own (caption "Text"): text as it is,
// bytes as upper-case hexadecimal. Read-only.
#pragma once

#include <QDialog>

class QPlainTextEdit;

class TTextViewerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTextViewerForm(QWidget* parent = nullptr);

  void SetText(const QString& text);
  // The bytes as upper-case hexadecimal, two digits per byte.
  void SetBytes(const QByteArray& bytes);
  QString Text() const;

 private:
  QPlainTextEdit* memText;
};
