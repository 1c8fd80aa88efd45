/*
 * Fills the source column with one row per chosen source table and ticks rows from the loaded map;
 * the check needs at least one ticked row.
 */
#include "UTableItemMapSourceColumnController.h"

void TTableItemMapSourceColumnController::Rebuild() {
  MapView().SetRows(SourceSet().ChoiceOptions().ItemNames());
}

void TTableItemMapSourceColumnController::LoadOptionsToView() {
  // View events stay off while off lives, so the rows and ticks set here raise no change.
  TDataConvertView::TEventsOff off(&MapView());
  const auto& items = MapOptions().Items;
  if (MapView().RowCount() == 0) {
    TStringList names;
    for (const TItemMapItem& item : items) names.Add(item.SourceName);
    MapView().SetRows(names);
    return;
  }
  TStringList names;
  for (const TItemMapItem& item : items) names.Add(item.SourceName);
  for (int r = 0; r < MapView().RowCount(); ++r)
    MapView().SetIncluded(r, names.IndexOf(MapView().SourceName(r)) >= 0);
}

bool TTableItemMapSourceColumnController::CheckOptions() {
  for (int r = 0; r < MapView().RowCount(); ++r)
    if (MapView().Included(r)) return true;
  return MapView().RefuseAt(-1, "Tick at least one item to copy.");
}
