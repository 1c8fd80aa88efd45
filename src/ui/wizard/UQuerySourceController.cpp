/*
 * Wraps one TSourceQueryController. The constructor registers it and forwards its changes to
 * DoChange. SetOptions hands it the query options inside the TQuerySourceOptions after the base
 * has stored them, and InitUIForSubControllers gives it this page's package.
 */
#include "UQuerySourceController.h"

#include "UQuerySourceOptions.h"
#include "UQuerySourceUIPackage.h"

TQuerySourceController::TQuerySourceController()
    : FQuery(std::make_unique<TSourceQueryController>()) {
  AddSubController(FQuery.get());
  FQuery->OnChange = [this](QObject* sender) { DoChange(sender); };
}

TQuerySourceController::~TQuerySourceController() = default;

void TQuerySourceController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  FQuery->SetOptions(&OptionsAs<TQuerySourceOptions>().QueryOptions());
}

void TQuerySourceController::InitUIForSubControllers() {
  FQuery->InitUI(&PackageAs<TQuerySourceUIPackage>());
}
