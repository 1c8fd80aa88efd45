// The container of a tables-to-tables destination: the schema package
// (with its table list) and the load type package.
#pragma once

#include "UDestBatchDBUIPackage.h"
#include "UDestSchemaUIPackage.h"

class TSchemaContainUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  TDestSchemaUIPackage Schema;
  TDestBatchDBUIPackage Batch;
};
