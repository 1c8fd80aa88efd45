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
}

void TDestTableController::LoadOptionsToView() {
  const auto& options = OptionsAs<TDestTableOptions>();
  TDestTableView& view = TableView();
  TDataConvertView::TEventsOff off(&view);
  view.SchemaChanged(options.DestSchema);
  view.SelectTable(options.DestTable);
  view.SelectLoadType(options.LoadType);
  view.SelectUpdateKey(options.UpdateKey);
  FFollowedItem = FSource ? FSource->ItemName : std::string();
}

void TDestTableController::SchemaChanged(const std::string& schema) {
  TableView().SchemaChanged(schema);
}

void TDestTableController::SourceChanged() {
  if (!FSource) return;
  if (!FFollowedItem.empty() && SameText(FFollowedItem, FSource->ItemName)) return;
  FFollowedItem = FSource->ItemName;
  TableView().SourceChanged(FSource->ItemName);
}
