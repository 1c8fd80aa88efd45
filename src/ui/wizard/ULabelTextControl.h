// A label widget as the progress monitors drive it.
#pragma once

#include <QLabel>
#include <QPointer>

#include "UTextControl.h"

class TLabelTextControl : public TTextControl {
 public:
  explicit TLabelTextControl(QLabel* label) : FLabel(label) {}
  std::string Text() const override { return FLabel ? FLabel->text().toStdString() : ""; }
  // The label shows one line: line breaks of the text (a query's) become
  // blanks; the hint keeps the whole text.
  void SetText(const std::string& text) override {
    if (FLabel) FLabel->setText(QString::fromStdString(text).simplified());
  }
  void SetHint(const std::string& hint) override {
    if (FLabel) FLabel->setToolTip(QString::fromStdString(hint));
  }
  void SetEmphasised() override {
    if (FLabel) FLabel->setStyleSheet("color: blue;");
  }

 private:
  QPointer<QLabel> FLabel;
};
