/*
 * Wraps one choice sub-controller, set by the caller, on the choice part of a
 * TNItemSourceSetOptions and forwards its changes upwards.
 */
#include "UNItemSourceSetController.h"

#include "UNItemSourceSetOptions.h"

TNItemSourceSetController::TNItemSourceSetController() = default;
TNItemSourceSetController::~TNItemSourceSetController() = default;

void TNItemSourceSetController::SetChoiceController(
    std::unique_ptr<TDataConvertController> controller) {
  FChoice = std::move(controller);
  AddSubController(FChoice.get());
  FChoice->OnChange = [this](QObject* sender) { DoChange(sender); };
}

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // Dereferences FChoice, so SetChoiceController must come before SetOptions.
  FChoice->SetOptions(&OptionsAs<TNItemSourceSetOptions>().ChoiceOptions());
}

void TNItemSourceSetController::InitUIForSubControllers() { FChoice->InitUI(Package()); }
