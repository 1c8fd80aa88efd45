/*
 * Copies the chosen load type and the incremental-key checkbox between TDestBatchDBOptions and the
 * radio view, in both directions.
 */
#include "UDestBatchDBController.h"

#include "UDestBatchDBOptions.h"
#include "UDestBatchDBUIPackage.h"
#include "UDestBatchDBView.h"
#include "UException.h"

void TDestBatchDBController::CreateView() {
  SetView(std::make_unique<TDestBatchDBView>(PackageAs<TDestBatchDBUIPackage>()));
}

void TDestBatchDBController::SaveViewToOptions() {
  const std::string type = ViewAs<TDestBatchDBView>().LoadType();
  // The throw comes before any assignment, so the options keep their old values when no radio is
  // chosen.
  if (type.empty()) throw Exception("Please select import type.");
  auto& options = OptionsAs<TDestBatchDBOptions>();
  options.LoadType = type;
  options.IncrementalIntegerKey = ViewAs<TDestBatchDBView>().IncrementalIntegerKey();
}

void TDestBatchDBController::LoadOptionsToView() {
  // Events stay off while the view is filled, so selecting a radio reports no change back.
  TDataConvertView::TEventsOff off(View());
  const auto& options = OptionsAs<TDestBatchDBOptions>();
  ViewAs<TDestBatchDBView>().SelectLoadType(options.LoadType);
  ViewAs<TDestBatchDBView>().SetIncrementalIntegerKey(options.IncrementalIntegerKey);
}
