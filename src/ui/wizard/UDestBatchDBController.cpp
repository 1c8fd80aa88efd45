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
  if (type.empty()) throw Exception("Please select import type.");
  OptionsAs<TDestBatchDBOptions>().LoadType = type;
}

void TDestBatchDBController::LoadOptionsToView() {
  TDataConvertView::TEventsOff off(View());
  ViewAs<TDestBatchDBView>().SelectLoadType(OptionsAs<TDestBatchDBOptions>().LoadType);
}
