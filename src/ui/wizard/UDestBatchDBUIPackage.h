// The load type of every table of a tables-to-tables session: the radio
// group rgConvertType beside lblSaveType.
#pragma once

#include "UUIPackage.h"

class QGroupBox;
class QLabel;

class TDestBatchDBUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblSaveType = nullptr;
  QGroupBox* rgConvertType = nullptr;
};
