/*
 * Builds the destination table view on the target dictionary, hands the source to its table
 * creator, and moves the table options between the options and the view. On a source change the
 * incremental-column list is always refreshed. The table is reselected only when the source item
 * name differs from the one kept in FFollowedItem.
 */
#include "UDestTableController.h"

#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UDestTableOptions.h"
#include "UDestTableView.h"
#include "USourceOptions.h"
#include "UStrUtils.h"

void TDestTableController::CreateView() {
  TDBDictionary* dictionary =
      TargetDBObjectFactory ? &TargetDBObjectFactory->GetDBDictionary() : nullptr;
  auto view = std::make_unique<TDestTableView>(PackageAs<TDestTableUIPackage>(), dictionary);
  // Only this line passes FSource to the creator, so a SetSourceOptions call made after CreateView
  // does not reach it.
  view->Creator().SetSourceOptions(FSource);
  SetView(std::move(view));
}

TDestTableView& TDestTableController::TableView() const { return ViewAs<TDestTableView>(); }

void TDestTableController::SaveViewToOptions() {
  auto& options = OptionsAs<TDestTableOptions>();
  const TDestTableView& view = TableView();
  options.DestTable = view.Table();
  options.LoadType = view.LoadType();
  options.UpdateKey = view.UpdateKey();
  options.IncrementalColumn = view.IncrementalColumn();
  options.DeleteMissing = view.DeleteMissing();
  // Mass delete is saved as false whenever DeleteMissing is off, whatever its checkbox shows.
  options.AllowMassDelete = view.DeleteMissing() && view.AllowMassDelete();
}

void TDestTableController::LoadOptionsToView() {
  const auto& options = OptionsAs<TDestTableOptions>();
  TDestTableView& view = TableView();
  TDataConvertView::TEventsOff off(&view);
  // The schema goes first because it refills the table list that the next SelectTable searches.
  view.SchemaChanged(options.DestSchema);
  view.SelectTable(options.DestTable);
  view.SelectLoadType(options.LoadType);
  view.SelectUpdateKey(options.UpdateKey);
  // The source columns are filled in before the saved column is selected, so a saved name that
  // matches one of them selects that entry.
  view.SetIncrementalColumns(SourceColumns());
  view.SelectIncrementalColumn(options.IncrementalColumn);
  view.SetDeleteMissing(options.DeleteMissing, options.AllowMassDelete);
  // Remembering the loaded item keeps the next SourceChanged from replacing the loaded table while
  // the source item stays the same.
  FFollowedItem = FSource ? FSource->ItemName : std::string();
}

void TDestTableController::SchemaChanged(const std::string& schema) {
  TableView().SchemaChanged(schema);
}

std::vector<std::string> TDestTableController::SourceColumns() const {
  std::vector<std::string> columns;
  if (!FSource) return columns;
  const TStringList& names = FSource->OriginColumns();
  for (int i = 0; i < names.Count(); ++i) columns.push_back(names[i]);
  return columns;
}

void TDestTableController::SourceChanged() {
  if (!FSource) return;
  TableView().SetIncrementalColumns(SourceColumns());
  // Example: followed "Orders" and source item "ORDERS" match under SameText, so the chosen table
  // stays.
  if (!FFollowedItem.empty() && SameText(FFollowedItem, FSource->ItemName)) return;
  FFollowedItem = FSource->ItemName;
  TableView().SourceChanged(FSource->ItemName);
}
