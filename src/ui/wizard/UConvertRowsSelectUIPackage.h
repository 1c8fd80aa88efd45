// The rows-select controls of the summary step.
#pragma once

#include "UUIPackage.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

// Holds the rows-select controls that InitByForm finds; every pointer stays null until InitByForm
// runs.
class TConvertRowsSelectUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QComboBox* cbbConvertRows = nullptr;
  QSpinBox* edtConvertRows = nullptr;
  QSpinBox* edtSkipRows = nullptr;
  QLabel* lblSkipRows = nullptr;
};
