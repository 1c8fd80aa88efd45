/*
 * Drives the table map through three column controllers. All three share one TItemMapView and the
 * same options. The view's callbacks are routed to the destination and Fields columns. Source and
 * destination changes rebuild or remap the rows with view events switched off.
 */
#include "UNToNItemMapController.h"

#include "UItemMapUIPackage.h"
#include "UItemMapView.h"
#include "UTableItemMapDestColumnController.h"
#include "UTableItemMapFiledsConfigColumnController.h"
#include "UTableItemMapSourceColumnController.h"

TNToNItemMapController::TNToNItemMapController()
    : FSource(std::make_unique<TTableItemMapSourceColumnController>()),
      FDest(std::make_unique<TTableItemMapDestColumnController>()),
      FFields(std::make_unique<TTableItemMapFiledsConfigColumnController>()) {
  // The order registered here is the order in which the columns load, save and check.
  AddSubController(FSource.get());
  AddSubController(FDest.get());
  AddSubController(FFields.get());
}

TNToNItemMapController::~TNToNItemMapController() = default;

void TNToNItemMapController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  FSource->SetOptions(options);
  FDest->SetOptions(options);
  FFields->SetOptions(options);
}

void TNToNItemMapController::CreateView() {
  auto view = std::make_unique<TItemMapView>(PackageAs<TItemMapUIPackage>());
  // A new destination can change the field map, so the Fields states are refreshed after it.
  view->OnDestChosen = [this](int row) {
    FDest->DestChosen(row);
    FFields->RefreshStates();
  };
  view->OnFieldsClicked = [this](int row) { FFields->ConfigFields(row); };
  TItemMapView* shown = view.get();
  // SetView takes ownership; the raw pointer kept above binds the columns.
  SetView(std::move(view));
  FSource->BindView(shown);
  FDest->BindView(shown);
  FFields->BindView(shown);
}

TItemMapView& TNToNItemMapController::MapView() const { return ViewAs<TItemMapView>(); }

void TNToNItemMapController::InitUIForSubControllers() {
  FSource->InitUI(Package());
  FDest->InitUI(Package());
  FFields->InitUI(Package());
}

void TNToNItemMapController::Remap(bool rebuild) {
  TDataConvertView::TEventsOff off(View());
  // Captured before any rebuild so MapRows can give rows their old destinations; for example a row
  // that showed "Orders" keeps it if "Orders" is still a choice.
  const auto previous = FDest->ShownDests();
  if (rebuild) FSource->Rebuild();
  FDest->RefreshChoices();
  FDest->MapRows(previous);
  FFields->RefreshStates();
}

void TNToNItemMapController::SourceChanged() { Remap(true); }

// Without a rebuild the rows stay; only choices and mappings are redone.
void TNToNItemMapController::DestChanged() { Remap(false); }

void TNToNItemMapController::AfterConvert() {
  TDataConvertView::TEventsOff off(View());
  FDest->AfterConvert();
  FFields->RefreshStates();
}
