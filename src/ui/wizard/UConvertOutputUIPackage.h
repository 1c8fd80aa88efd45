// The progress controls of the run step, which the progress outputer drives.
#pragma once

#include "UUIPackage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

class TConvertOutputUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QProgressBar* pbConvert = nullptr;
  QLabel* lblMessage = nullptr;
  QLabel* lblNotify = nullptr;
  QLabel* lblPercent = nullptr;
  QPlainTextEdit* memOutput = nullptr;
};
