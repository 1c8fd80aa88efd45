/*
 * Manages the target-table column of the item map, where each source row gets an existing
 * destination table or the to-be-created marker. The choices are the destination schema's existing
 * tables plus that marker. LoadOptionsToView and SaveViewToOptions move rows between the grid and
 * MapOptions().Items. MapRows reassigns rows after the choices change and clears field maps whose
 * target moved. AfterConvert replaces the marker with the table that a run created.
 */
#include "UTableItemMapDestColumnController.h"

#include "UAutoMapper.h"
#include "USchemaContainOptions.h"
#include "UStrUtils.h"

bool TTableItemMapDestColumnController::IsToBeCreated(const std::string& name) {
  // The comparison ignores case, so any spelling of the marker counts.
  return SameText(name, TAutoMapper::kToBeCreated);
}

// Keyed by source name; a later row with the same source name overwrites an earlier one.
std::map<std::string, std::string> TTableItemMapDestColumnController::ShownDests() const {
  std::map<std::string, std::string> shown;
  for (int r = 0; r < MapView().RowCount(); ++r)
    shown[MapView().SourceName(r)] = MapView().DestName(r);
  return shown;
}

void TTableItemMapDestColumnController::RefreshChoices() {
  // The destination set's contain options must be TSchemaContainOptions.
  auto& contain = *TRttiUtil::CheckedCast<TSchemaContainOptions>(&DestSet().ContainOptions());
  contain.PrepareConvert();
  TStringList choices = contain.ExistingTables();
  // The marker is added last, after the existing tables.
  choices.Add(TAutoMapper::kToBeCreated);
  MapView().SetDestChoices(choices);
}

std::string TTableItemMapDestColumnController::Choice(const std::string& name) const {
  // Returns the listed entry for a name, or empty when the name is not a choice.
  const int index = MapView().DestChoices().IndexOf(name);
  return index < 0 ? std::string() : MapView().DestChoices()[index];
}

void TTableItemMapDestColumnController::MapRows(
    const std::map<std::string, std::string>& previous) {
  auto& maps = MapOptions().DestColumnOptions();
  for (int r = 0; r < MapView().RowCount(); ++r) {
    const std::string source = MapView().SourceName(r);
    const auto before = previous.find(source);
    // A previous destination that is still a choice is kept; otherwise TAutoMapper picks one from
    // the source name.
    std::string dest = before == previous.end() ? std::string() : Choice(before->second);
    if (dest.empty()) dest = TAutoMapper::MapTable(source, MapView().DestChoices(), nullptr);
    // A row whose destination changed loses its field map, so a map made for the old table is not
    // applied to the new one. For example, "Orders" remapped to "Orders2" clears that row's map.
    if (before != previous.end() && before->second != dest && !maps.GetFieldsMap(source).empty())
      maps.SetFieldsMap(source, "");
    MapView().SetDestName(r, dest);
  }
}

void TTableItemMapDestColumnController::DestChosen(int row) {
  const std::string source = MapView().SourceName(row);
  auto& maps = MapOptions().DestColumnOptions();
  // Choosing a destination by hand always drops that row's field map.
  if (!maps.GetFieldsMap(source).empty()) maps.SetFieldsMap(source, "");
}

void TTableItemMapDestColumnController::AfterConvert() {
  const auto& items = MapOptions().Items;
  RefreshChoices();
  // Rows and items are paired by position, up to the shorter of the two.
  for (int r = 0; r < MapView().RowCount() && r < int(items.size()); ++r) {
    const TItemMapItem& item = items[size_t(r)];
    // Only included rows that still show the marker are updated.
    if (!MapView().Included(r) || !IsToBeCreated(MapView().DestName(r))) continue;
    // The item must have the same source and name a real table. A row for "A" that shows the
    // marker, with the item A to "A_new", then shows "A_new", in the list's spelling when the
    // table is listed.
    if (item.SourceName != MapView().SourceName(r) || IsToBeCreated(item.DestName)) continue;
    const std::string created = Choice(item.DestName);
    MapView().SetDestName(r, created.empty() ? item.DestName : created);
  }
}

void TTableItemMapDestColumnController::LoadOptionsToView() {
  // Events stay off, so filling the grid reports no change.
  TDataConvertView::TEventsOff off(&MapView());
  RefreshChoices();
  auto& contain = DestSet().ContainOptions();
  const auto& items = MapOptions().Items;
  for (int r = 0; r < MapView().RowCount(); ++r) {
    const std::string source = MapView().SourceName(r);
    const TItemMapItem* found = nullptr;
    // Items are matched by source name ignoring case; the first match wins.
    for (const TItemMapItem& item : items)
      if (SameText(item.SourceName, source)) {
        found = &item;
        break;
      }
    // A source with no stored item is shown unticked, with an auto-mapped destination.
    if (!found) {
      MapView().SetIncluded(r, false);
      MapView().SetDestName(r, TAutoMapper::MapTable(source, MapView().DestChoices(), nullptr));
      continue;
    }
    MapView().SetIncluded(r, found->Selected);
    std::string dest = found->DestName;
    // A stored marker for a source whose table now exists becomes the table of the same name.
    if (IsToBeCreated(dest) && !contain.TableMissing(source)) dest = source;
    dest = Choice(dest);
    // A destination that is not among the choices falls back to the marker.
    MapView().SetDestName(r, dest.empty() ? std::string(TAutoMapper::kToBeCreated) : dest);
  }
}

void TTableItemMapDestColumnController::SaveViewToOptions() {
  auto& items = MapOptions().Items;
  // The items are rebuilt from the grid in row order, and the previous list is discarded.
  items.clear();
  for (int r = 0; r < MapView().RowCount(); ++r)
    items.push_back({MapView().Included(r), MapView().SourceName(r), MapView().DestName(r)});
}

bool TTableItemMapDestColumnController::CheckOptions() {
  bool any = false;
  for (int r = 0; r < MapView().RowCount(); ++r) {
    if (!MapView().Included(r)) continue;
    any = true;
    // The first included row with no destination is refused, and it is counted from 1: row index 2
    // is reported as "row 3".
    if (MapView().DestName(r).empty())
      return MapView().RefuseAt(r, "Choose the target table of row " + std::to_string(r + 1) + ".");
  }
  // When no row is ticked, the whole grid is refused rather than a single row.
  return any || MapView().RefuseAt(-1, "Tick at least one table to copy.");
}
