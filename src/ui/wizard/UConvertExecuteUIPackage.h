// The run step's package: the progress controls and the View button.
#pragma once

#include <QPushButton>

#include "UConvertOutputUIPackage.h"

class TConvertExecuteUIPackage : public TConvertOutputUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QPushButton* btnView = nullptr;
};
