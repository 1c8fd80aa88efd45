// "Database Information": what the program knows about the two databases,
// with a button that copies it.
#pragma once

#include <QDialog>
#include <string>

class QPlainTextEdit;

class TDBInfoDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TDBInfoDlg(QWidget* parent = nullptr);

  // Fills the text: "[Source DB]", the source text and an empty line when
  // the source text is not empty; the same with "[Target DB]".
  void SetDatabaseTexts(const std::string& sourceText, const std::string& targetText);
  QString InfoText() const;

 public slots:
  // Puts the whole text on the clipboard.
  void CopyClick();

 private:
  QPlainTextEdit* memInfo;
  QPlainTextEdit* memCopy;
};
