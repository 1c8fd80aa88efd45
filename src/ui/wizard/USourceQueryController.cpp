/*
 * Moves the query SQL between the query options and the editor view.
 */
#include "USourceQueryController.h"

#include "USourceQueryOptions.h"
#include "USourceQueryView.h"

void TSourceQueryController::CreateView() {
  SetView(std::make_unique<TSourceQueryView>(PackageAs<TQuerySourceUIPackage>()));
}

void TSourceQueryController::SaveViewToOptions() {
  OptionsAs<TSourceQueryOptions>().Sql = ViewAs<TSourceQueryView>().Sql();
}

void TSourceQueryController::LoadOptionsToView() {
  TDataConvertView::TEventsOff off(View());
  ViewAs<TSourceQueryView>().SetSql(OptionsAs<TSourceQueryOptions>().Sql);
}

bool TSourceQueryController::HasUnsavedInput() const {
  // The texts are compared exactly, so a change that only adds whitespace still counts as unsaved
  // input.
  return ViewAs<TSourceQueryView>().Sql() != OptionsAs<TSourceQueryOptions>().Sql;
}
