/*
 * Wraps an inner source-page controller. It owns that controller, registers it as a sub
 * controller, gives it the same options and its part of the UI package, and refreshes the sample
 * grid when it changes. SetOptions and InitUIForSubControllers forward only when an inner
 * controller is already set.
 */
#include "UShowDataSourceController.h"

#include "UShowDataSourceUIPackage.h"
#include "USourceDataGridMapper.h"
#include "USourceOptions.h"

TShowDataSourceController::TShowDataSourceController() = default;
TShowDataSourceController::~TShowDataSourceController() = default;

void TShowDataSourceController::SetInner(std::unique_ptr<TDataConvertController> inner) {
  FInner = std::move(inner);
  // The inner controller is registered by raw pointer; FInner keeps ownership for this
  // controller's lifetime.
  AddSubController(FInner.get());
  // The inner controller prepared the options already: the grid shows
  // them and the change goes on without a second preparation.
  FInner->OnChange = [this](QObject* sender) {
    FillGrid();
    // The outer OnChange may be unset; the grid is refreshed either way.
    if (OnChange) OnChange(sender);
  };
}

void TShowDataSourceController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  if (FInner) FInner->SetOptions(options);
}

void TShowDataSourceController::InitUIForSubControllers() {
  if (FInner) FInner->InitUI(PackageAs<TShowDataSourceUIPackage>().Inner());
}

void TShowDataSourceController::LoadOptionsToView() { FillGrid(); }

void TShowDataSourceController::FillGrid() {
  QTableWidget* grid = PackageAs<TShowDataSourceUIPackage>().grdData;
  // The grid stays as it is when the page has no grdData or the options are not source options.
  auto* source = dynamic_cast<TSourceOptions*>(Options());
  if (grid && source) TSourceDataGridMapper::FillGrid(grid, *source);
}
