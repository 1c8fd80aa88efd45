// The table source page: the schema controls and the table controls.
#pragma once

#include "USourceSchemaUIPackage.h"
#include "USourceTableUIPackage.h"

class TTableSourceUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  TSourceSchemaUIPackage Schema;
  TSourceTableUIPackage Table;
};
