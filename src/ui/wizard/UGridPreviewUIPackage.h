// The preview grid of the summary step.
#pragma once

#include "UUIPackage.h"

#include <QTableWidget>

class TGridPreviewUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QTableWidget* grdPreview = nullptr;
};
