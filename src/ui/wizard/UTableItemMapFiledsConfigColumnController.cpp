/*
 * Keeps the Fields column of the table map. Each row gets a state text from whether it takes part,
 * from its destination and from the field map stored under its source name. A click opens the
 * field mapper on that row's pair, and the check walks every row before the run. The mapper is
 * built on first use and kept, and PointAt has to select the row's source and destination before
 * the mapper is asked for that row's fields.
 */
#include "UTableItemMapFiledsConfigColumnController.h"

#include <algorithm>

#include "UAutoMapper.h"
#include "UDBDictionary.h"
#include "UFieldsMapper.h"
#include "UOptionListCodec.h"
#include "USchemaChoiceOptions.h"
#include "USchemaContainOptions.h"
#include "USessionDB.h"
#include "UStrUtils.h"
#include "UTableItemMapDestColumnController.h"

TTableItemMapFiledsConfigColumnController::TTableItemMapFiledsConfigColumnController() = default;
TTableItemMapFiledsConfigColumnController::~TTableItemMapFiledsConfigColumnController() = default;

// Built once from the source, destination and destination-column options; every later call returns
// the same mapper.
TFieldsMapper& TTableItemMapFiledsConfigColumnController::FieldsMapper() {
  if (!FMapper)
    FMapper = std::make_unique<TFieldsMapper>(SourceSet().SourceOptions(), DestSet().DestOptions(),
                                              MapOptions().DestColumnOptions());
  return *FMapper;
}

// The tests run in this order, so a row that takes no part reads "not copied" whatever its
// destination. An included row with destination "Orders" and a stored map of only spaces reads "by
// name", because trimming leaves that map empty.
std::string TTableItemMapFiledsConfigColumnController::StateOf(int row) const {
  if (!MapView().Included(row)) return "not copied";
  if (TTableItemMapDestColumnController::IsToBeCreated(MapView().DestName(row)))
    return "all columns, at run";
  if (MapView().DestName(row).empty()) return "";
  const std::string stored =
      MapOptions().DestColumnOptions().GetFieldsMap(MapView().SourceName(row));
  return Trim(stored).empty() ? "by name" : "mapped";
}

void TTableItemMapFiledsConfigColumnController::RefreshStates() {
  for (int r = 0; r < MapView().RowCount(); ++r) MapView().SetFieldsState(r, StateOf(r));
}

// The source set is selected by the index of the row's source among the chosen tables. A row whose
// source is not chosen returns what RefuseAt gives, and both sets are left as they were.
bool TTableItemMapFiledsConfigColumnController::PointAt(int row) {
  const std::string source = MapView().SourceName(row);
  const int index = SourceSet().ChoiceOptions().IndexOfItem(source);
  if (index < 0)
    return MapView().RefuseAt(row, "\"" + source +
                                       "\" is not among the chosen source tables: choose it on "
                                       "the source step first.");
  SourceSet().SelectItem(index);
  DestSet().ConfigItem(MapView().DestName(row));
  return true;
}

void TTableItemMapFiledsConfigColumnController::ConfigFields(int row) {
  if (!MapView().Included(row)) return;
  if (TTableItemMapDestColumnController::IsToBeCreated(MapView().DestName(row))) {
    MapView().RefuseAt(row, "Choose the target table of this row before its fields.");
    return;
  }
  // An empty destination ends here without a message. Only a row with a real table reaches the
  // mapper, and just this row's state is redrawn, since the dialog may have stored a map.
  if (MapView().DestName(row).empty() || !PointAt(row)) return;
  FieldsMapper().MapFields(MapView().SourceName(row));
  MapView().SetFieldsState(row, StateOf(row));
}

// Without both connections the column names cannot be read, so the row passes. The mapper yields
// one entry per source column, negative when no target field matches: {-1, 2} passes and {-1, -1}
// does not.
bool TTableItemMapFiledsConfigColumnController::MapsSomeColumnByName(int row) const {
  TDBDictionary* source = TSessionDB::SourceDictionaryIfConnected();
  TDBDictionary* dest = TSessionDB::TargetDictionaryIfConnected();
  if (!source || !dest) return true;
  auto& choice = *TRttiUtil::CheckedCast<TSchemaChoiceOptions>(&SourceSet().ChoiceOptions());
  auto& contain = *TRttiUtil::CheckedCast<TSchemaContainOptions>(&DestSet().ContainOptions());
  const auto columns =
      source->GetFieldNames(choice.SchemaOptions().SchemaName, MapView().SourceName(row));
  const auto fields =
      dest->GetFieldNames(contain.DestSchemaOptions().DestSchema, MapView().DestName(row));
  const std::vector<int> map = TAutoMapper::MapFields(*columns, *fields);
  return std::any_of(map.begin(), map.end(), [](int field) { return field >= 0; });
}

bool TTableItemMapFiledsConfigColumnController::CheckOptions() {
  auto& maps = MapOptions().DestColumnOptions();
  for (int r = 0; r < MapView().RowCount(); ++r) {
    const std::string dest = MapView().DestName(r);
    if (!MapView().Included(r) || dest.empty() ||
        TTableItemMapDestColumnController::IsToBeCreated(dest))
      continue;
    const std::string source = MapView().SourceName(r);
    const std::string head = "Row " + std::to_string(r + 1) + " (" + source + "): ";
    const std::string noField = head + "no column is copied; map its fields to the target's.";
    // A blank stored map means the run maps by name, so column names are read only for such rows.
    if (Trim(maps.GetFieldsMap(source)).empty()) {
      if (!MapsSomeColumnByName(r)) return MapView().RefuseAt(r, noField);
      continue;
    }
    // Each entry holds a tick, the source column and the target column. Unticked entries are
    // ignored, and the first ticked one missing either column stops the check, counted from 1.
    const auto entries = TOptionListCodec::SplitRows(maps.GetFieldsMap(source));
    bool copied = false;
    for (size_t j = 0; j < entries.size(); ++j) {
      const auto& e = entries[j];
      if (e.empty() || !StrToBoolDef(e[0], false)) continue;
      const std::string column = e.size() > 1 ? e[1] : std::string();
      if (column.empty() || e.size() < 3 || e[2].empty())
        return MapView().RefuseAt(r, head + "field " + std::to_string(j + 1) + " " + column +
                                         " has no target column; choose one in its fields.");
      copied = true;
    }
    if (!copied) return MapView().RefuseAt(r, noField);
  }
  return true;
}
