// The source schema controls: the schema label and combo, and "Show
// Views".
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "UUIPackage.h"

class TSourceSchemaUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblSourceSchema = nullptr;
  QComboBox* cbbSourceSchema = nullptr;
  QCheckBox* chkShowViews = nullptr;
};
