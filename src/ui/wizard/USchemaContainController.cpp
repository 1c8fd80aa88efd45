/*
 * Combines a schema sub-controller and a load type sub-controller. Both are registered and their
 * changes go to DoChange. SetOptions gives each its part of the TSchemaContainOptions after the
 * base stores the whole, and InitUIForSubControllers gives each its own package.
 */
#include "USchemaContainController.h"

#include "UDestBatchDBController.h"
#include "UDestSchemaController.h"
#include "USchemaContainOptions.h"
#include "USchemaContainUIPackage.h"

TSchemaContainController::TSchemaContainController()
    : FSchema(std::make_unique<TDestSchemaController>()),
      FBatch(std::make_unique<TDestBatchDBController>()) {
  AddSubController(FSchema.get());
  AddSubController(FBatch.get());
  FSchema->OnChange = [this](QObject* sender) { DoChange(sender); };
  FBatch->OnChange = [this](QObject* sender) { DoChange(sender); };
}

TSchemaContainController::~TSchemaContainController() = default;

void TSchemaContainController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  auto& contain = OptionsAs<TSchemaContainOptions>();
  // The base must store the options first, because OptionsAs reads them.
  FSchema->SetOptions(&contain.DestSchemaOptions());
  FBatch->SetOptions(&contain.BatchOptions());
}

void TSchemaContainController::InitUIForSubControllers() {
  auto& package = PackageAs<TSchemaContainUIPackage>();
  FSchema->InitUI(&package.Schema);
  FBatch->InitUI(&package.Batch);
}
