/*
 * Holds the table destination controller of a one-item session and passes work to it. It owns that
 * controller, registers it as a sub-controller and relays its changes upwards. It forwards the
 * options, the source, the UI setup and the data display to it. SetDestController must come first,
 * because every other method here dereferences FDest.
 */
#include "UT1ItemDestSetController.h"

#include "U1ItemDestSetOptions.h"
#include "USourceSetOptions.h"
#include "UTableDestController.h"

T1ItemDestSetController::T1ItemDestSetController() = default;

void T1ItemDestSetController::SetDestController(std::unique_ptr<TTableDestController> controller) {
  FDest = std::move(controller);
  AddSubController(FDest.get());
  // The sub-controller's changes go out through this controller's OnChange, when one is set.
  FDest->OnChange = [this](QObject* sender) {
    if (OnChange) OnChange(sender);
  };
}

T1ItemDestSetController::~T1ItemDestSetController() = default;

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  // The base stores the set options first; the destination then gets the destination options held
  // inside them.
  FDest->SetOptions(&OptionsAs<T1ItemDestSetOptions>().DestOptions());
}

void T1ItemDestSetController::SetSourceSet(TSourceSetOptions* sourceSet) {
  // A null source set passes a null source, so the destination has no source to make tables from.
  FDest->SetSourceOptions(sourceSet ? &sourceSet->SourceOptions() : nullptr);
}

void T1ItemDestSetController::InitUIForSubControllers() { FDest->InitUI(Package()); }

void T1ItemDestSetController::SourceChanged() { FDest->SourceChanged(); }

void T1ItemDestSetController::ShowDestData() { FDest->ShowDestData(); }
