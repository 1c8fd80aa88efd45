/*
 * Joins a container sub-controller, set by the caller, with a control-less table destination
 * controller. Each works on its own part of a TNItemDestSetOptions.
 */
#include "UNItemDestSetController.h"

#include "UNItemDestSetOptions.h"
#include "UTableDestController.h"
#include "UTableDestOptions.h"

TNItemDestSetController::TNItemDestSetController()
    : FDest(std::make_unique<TTableDestController>()) {}

TNItemDestSetController::~TNItemDestSetController() = default;

void TNItemDestSetController::SetContainController(
    std::unique_ptr<TDataConvertController> controller) {
  FContain = std::move(controller);
  // Registered as a sub-controller and its changes forwarded through DoChange. SetOptions
  // dereferences FContain, so this must be called first.
  AddSubController(FContain.get());
  FContain->OnChange = [this](QObject* sender) { DoChange(sender); };
}

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  auto& set = OptionsAs<TNItemDestSetOptions>();
  FContain->SetOptions(&set.ContainOptions());
  FDest->SetOptions(&set.DestOptions());
}

// Only the container gets UI; FDest has no controls.
void TNItemDestSetController::InitUIForSubControllers() { FContain->InitUI(Package()); }

void TNItemDestSetController::ShowDestData() {
  auto* dest = TRttiUtil::CheckedCast<TTableDestOptions>(FDest->Options());
  // An empty destination table, as before any run, shows nothing.
  if (dest->DestTable().empty()) return;
  FDest->ShowDestData();
}
