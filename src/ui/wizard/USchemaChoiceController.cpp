/*
 * Keeps the table-set choice view and its TSchemaChoiceOptions in step. FillTables writes the
 * view's schema and Show Views into the schema options, refreshes the table names and lists them
 * all checked. It runs when the view is created and whenever the schema or Show Views changes.
 * Loading first restores the schema and Show Views, then fills the list, then narrows the checks
 * to the stored names.
 */
#include "USchemaChoiceController.h"

#include "UDBDictionary.h"
#include "USchemaChoiceOptions.h"
#include "USchemaChoiceUIPackage.h"
#include "USchemaChoiceView.h"
#include "USessionDB.h"

void TSchemaChoiceController::CreateView() {
  SetView(std::make_unique<TSchemaChoiceView>(PackageAs<TSchemaChoiceUIPackage>(),
                                              TSessionDB::SourceDictionaryIfConnected()));
  ChoiceView().OnContainerChanged = [this] { FillTables(); };
  FillTables();
}

TSchemaChoiceView& TSchemaChoiceController::ChoiceView() const {
  return ViewAs<TSchemaChoiceView>();
}

void TSchemaChoiceController::FillTables() {
  TSourceSchemaOptions& schema = OptionsAs<TSchemaChoiceOptions>().SchemaOptions();
  schema.SchemaName = ChoiceView().Schema();
  schema.ShowViews = ChoiceView().ShowViews();
  // The schema and Show Views are written first, so the refresh reads the new ones.
  schema.RefreshTableNames();
  ChoiceView().SetTables(schema.TableNames());
}

void TSchemaChoiceController::SaveViewToOptions() {
  auto& options = OptionsAs<TSchemaChoiceOptions>();
  options.SchemaOptions().SchemaName = ChoiceView().Schema();
  options.SchemaOptions().ShowViews = ChoiceView().ShowViews();
  options.ItemsOptions().SelectedItems = ChoiceView().CheckedNames();
}

void TSchemaChoiceController::LoadOptionsToView() {
  auto& options = OptionsAs<TSchemaChoiceOptions>();
  // The schema and Show Views are set before FillTables, which reads them back from the view.
  TDataConvertView::TEventsOff off(View());
  ChoiceView().SelectSchema(options.SchemaOptions().SchemaName);
  ChoiceView().SetShowViews(options.SchemaOptions().ShowViews);
  // The names are copied before FillTables checks every row, so CheckOnly can narrow the checks
  // afterwards.
  const TStringList selected = options.ItemsOptions().SelectedItems;
  FillTables();
  ChoiceView().CheckOnly(selected);
}
