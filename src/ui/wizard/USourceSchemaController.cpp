/*
 * Controller for the source schema and the Show Views flag. The view gets the source database's
 * dictionary when a source factory exists, and null otherwise. Saving refreshes the options' table
 * names only when either value changed.
 */
#include "USourceSchemaController.h"

#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "USourceSchemaOptions.h"
#include "USourceSchemaView.h"

void TSourceSchemaController::CreateView() {
  TDBDictionary* dictionary =
      SourceDBObjectFactory ? &SourceDBObjectFactory->GetDBDictionary() : nullptr;
  SetView(std::make_unique<TSourceSchemaView>(PackageAs<TSourceSchemaUIPackage>(), dictionary));
}

TSourceSchemaView& TSourceSchemaController::SchemaView() const {
  return ViewAs<TSourceSchemaView>();
}

std::string TSourceSchemaController::Schema() const { return SchemaView().Schema(); }

bool TSourceSchemaController::ShowViews() const { return SchemaView().ShowViews(); }

void TSourceSchemaController::SaveViewToOptions() {
  auto& options = OptionsAs<TSourceSchemaOptions>();
  // The change is tested before the assignments. Example: moving from schema "sales" to "hr", or
  // toggling Show Views, refreshes the table names. Saving unchanged values does not.
  const bool refill = options.SchemaName != Schema() || options.ShowViews != ShowViews();
  options.SchemaName = Schema();
  options.ShowViews = ShowViews();
  if (refill) options.RefreshTableNames();
}

void TSourceSchemaController::LoadOptionsToView() {
  const auto& options = OptionsAs<TSourceSchemaOptions>();
  TDataConvertView::TEventsOff off(View());
  // The schema is selected before Show Views is set, with view events off for both steps.
  SchemaView().SelectSchema(options.SchemaName);
  SchemaView().SetShowViews(options.ShowViews);
}
