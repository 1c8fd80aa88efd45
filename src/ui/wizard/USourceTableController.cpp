/*
 * Keeps the source table combo in step with the source table options and with the schema options'
 * table list. The list always comes from FSchema; without FSchema the list is empty, and saving
 * stores only the table name. Each refill runs with the view's events off, so it reports no
 * change.
 */
#include "USourceTableController.h"

#include "USourceSchemaOptions.h"
#include "USourceTableOptions.h"
#include "USourceTableView.h"

void TSourceTableController::CreateView() {
  SetView(std::make_unique<TSourceTableView>(PackageAs<TSourceTableUIPackage>()));
  // The view is filled with its events off, so the first fill raises no change.
  TDataConvertView::TEventsOff off(View());
  FillTables();
}

TSourceTableView& TSourceTableController::TableView() const { return ViewAs<TSourceTableView>(); }

std::string TSourceTableController::Table() const { return TableView().Table(); }

void TSourceTableController::FillTables() {
  TableView().SetTables(FSchema ? FSchema->TableNames() : TStringList());
}

void TSourceTableController::SaveViewToOptions() {
  auto& options = OptionsAs<TSourceTableOptions>();
  options.TableName = Table();
  // Without schema options, the stored schema name and views switch are left as they were.
  if (!FSchema) return;
  options.SchemaName = FSchema->SchemaName;
  options.ShowViews = FSchema->ShowViews;
}

void TSourceTableController::LoadOptionsToView() {
  TDataConvertView::TEventsOff off(View());
  FillTables();
  TableView().SelectTable(OptionsAs<TSourceTableOptions>().TableName);
}

bool TSourceTableController::HasUnsavedInput() const {
  return Table() != OptionsAs<TSourceTableOptions>().TableName;
}

bool TSourceTableController::SchemaChanged() {
  // The shown text is compared before and after the refill. This is true when the refill cleared
  // the table or swapped it for the list's spelling of the same name.
  const std::string before = Table();
  {
    TDataConvertView::TEventsOff off(View());
    FillTables();
  }
  return Table() != before;
}
