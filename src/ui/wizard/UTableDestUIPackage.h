// The table destination page: the schema controls and the table controls.
#pragma once

#include "UDestSchemaUIPackage.h"
#include "UDestTableUIPackage.h"

class TTableDestUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  TDestSchemaUIPackage Schema;
  TDestTableUIPackage Table;
};
