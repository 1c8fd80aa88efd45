/*
 * Holds the one source controller of a one-item session. It passes the set's source options and UI
 * package down to that controller and relays its changes upwards. SetSourceController must be
 * called before SetOptions or InitUIForSubControllers, since both use FSource.
 */
#include "UT1ItemSourceSetController.h"

#include "U1ItemSourceSetOptions.h"

T1ItemSourceSetController::T1ItemSourceSetController() = default;
T1ItemSourceSetController::~T1ItemSourceSetController() = default;

void T1ItemSourceSetController::SetSourceController(
    std::unique_ptr<TDataConvertController> controller) {
  FSource = std::move(controller);
  AddSubController(FSource.get());
  // Changes from the source controller go out through this controller's OnChange, when one is set.
  FSource->OnChange = [this](QObject* sender) {
    if (OnChange) OnChange(sender);
  };
}

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // The child works on the source options held inside the set options.
  FSource->SetOptions(&OptionsAs<T1ItemSourceSetOptions>().SourceOptions());
}

void T1ItemSourceSetController::InitUIForSubControllers() { FSource->InitUI(Package()); }

void T1ItemSourceSetController::PrepareOptions() {
  // Only the single source's options are prepared.
  OptionsAs<T1ItemSourceSetOptions>().SourceOptions().PrepareConvert();
}
