// The source table controls: the table combo and its optional label.
#pragma once

#include <QComboBox>
#include <QLabel>

#include "UUIPackage.h"

class TSourceTableUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblSourceTable = nullptr;
  QComboBox* cbbSourceTable = nullptr;
};
