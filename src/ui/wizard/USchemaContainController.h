// The container of a tables-to-tables destination: the schema controller
// and the load type controller on the TSchemaContainOptions' schema and
// batch options. Their changes go upwards after the container has read the
// schema's tables again.
#pragma once

#include <memory>

#include "UDataConvertController.h"

class TDestBatchDBController;
class TDestSchemaController;

class TSchemaContainController : public TDataConvertController {
 public:
  TSchemaContainController();
  ~TSchemaContainController() override;

  // The options must be a TSchemaContainOptions.
  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TDestSchemaController> FSchema;
  std::unique_ptr<TDestBatchDBController> FBatch;
};
