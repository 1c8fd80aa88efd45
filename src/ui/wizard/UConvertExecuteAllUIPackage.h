// The run step's package of a table-set session: the item progress and
// View, plus the progress over the items.
#pragma once

#include "UConvertExecuteUIPackage.h"

class TConvertExecuteAllUIPackage : public TConvertExecuteUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QProgressBar* pbBatch = nullptr;
  QLabel* lblBatchMessage = nullptr;
  QLabel* lblBatchPercent = nullptr;
  QLabel* lblBatchNotify = nullptr;
};
