// The load type of every table of a tables-to-tables session: the radio
// group rgConvertType beside lblSaveType, and the choice to copy each table
// incrementally by its integer primary key (chkIncrementalIntegerKey).
#pragma once

#include "UUIPackage.h"

class QCheckBox;
class QGroupBox;
class QLabel;

class TDestBatchDBUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblSaveType = nullptr;
  QGroupBox* rgConvertType = nullptr;
  QCheckBox* chkIncrementalIntegerKey = nullptr;
};
