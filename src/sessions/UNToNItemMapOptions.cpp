/*
 * Holds the table map rows (Items), which its source and destination column objects reach through
 * pointers set by Rebind. A run calls ConfigItem with index 0 first, which fixes a foreign-key
 * order and a lookup of chosen names. Each index then maps to a row, selects the source table,
 * ensures the destination table and applies the field map. AfterConvertItem runs deferred SQL for
 * created tables, and AfterConvertAll may copy views and triggers once every table was created.
 */
#include "UNToNItemMapOptions.h"

#include "UConvertMiscOptions.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UForeignKeyOrder.h"
#include "ULog.h"
#include "UNItemSourceSetOptions.h"
#include "USchemaObjectCopier.h"
#include "USessionDB.h"
#include "UStrUtils.h"

TNToNItemMapOptions::TNToNItemMapOptions()
    : FSourceColumnOptions(std::make_unique<TTableItemMapSourceColumnOptions>()),
      FDestColumnOptions(std::make_unique<TTableItemMapDestColumnOptions>()) {
  Rebind();
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

// The column objects hold raw pointers to Items and the sets, so construction and every set change
// must rebind.
void TNToNItemMapOptions::Rebind() {
  FSourceColumnOptions->Bind(&Items);
  FDestColumnOptions->Bind(&Items, FSourceSet, FDestSet);
}

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
  TItemMapOptions::SetSourceSet(sourceSet);
  Rebind();
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
  TItemMapOptions::SetDestSet(destSet);
  Rebind();
}

void TNToNItemMapOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FSourceColumnOptions->SaveToFile(fileName, section);
  FDestColumnOptions->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FSourceColumnOptions->LoadFromFile(fileName, section);
  FDestColumnOptions->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TNToNItemMapOptions>(other);
  // Rows are compared with TItemMapItem's defaulted ==, field by field and in order.
  return Items == o.Items && FDestColumnOptions->IsEqual(*o.FDestColumnOptions);
}

int TNToNItemMapOptions::ItemCount() const {
  int n = 0;
  for (const auto& item : Items)
    if (item.Selected) ++n;
  return n;
}

// count reaches index at the index-th selected row; e.g. selection [no, yes, yes] with index 1
// returns row 2.
int TNToNItemMapOptions::GetOriginIndex(int index) const {
  int count = -1;
  for (size_t o = 0; o < Items.size(); ++o) {
    if (Items[o].Selected) ++count;
    if (count == index && Items[o].Selected) return int(o);
  }
  throw Exception("TNToNItemMapOptions.GetOriginIndex(" + IntToStr(index) + ")");
}

std::vector<int> TNToNItemMapOptions::RunOrder() const {
  std::vector<int> rows;
  for (size_t o = 0; o < Items.size(); ++o)
    if (Items[o].Selected) rows.push_back(int(o));
  // Zero or one row needs no ordering and opens no database.
  if (rows.size() < 2) return rows;
  auto* sourceSet = TRttiUtil::CheckedCast<TNItemSourceSetOptions>(FSourceSet);
  std::vector<std::string> sourceNames;
  std::vector<std::string> destNames;
  for (int o : rows) {
    const TItemMapItem& item = Items[size_t(o)];
    sourceNames.push_back(item.SourceName);
    const bool toBeCreated = Trim(item.DestName).empty() ||
                             SameText(item.DestName, TTableItemMapDestColumnOptions::kToBeCreated);
    // A blank or "To Be Created" destination is looked up under the name the choice would give it.
    destNames.push_back(toBeCreated ? sourceSet->ChoiceOptions().DestNameFor(item.SourceName)
                                    : item.DestName);
  }
  // Order() yields positions into rows, which are turned back into map rows below.
  TForeignKeyOrder order(rows.size());
  try {
    order.AddReferences(TSessionDB::Source().GetConnection(), sourceNames);
    order.AddReferences(TSessionDB::Target().GetConnection(), destNames);
  } catch (const Exception& e) {
    TLog::GlobalLogger().Warn(
        std::string("The tables are copied in the order of the map; their foreign keys could "
                    "not be read: ") +
        e.what());
    return rows;
  }
  std::vector<int> ordered;
  for (size_t i : order.Order()) ordered.push_back(rows[i]);
  return ordered;
}

bool TNToNItemMapOptions::ConfigItem(int index) {
  auto* sourceSet = TRttiUtil::CheckedCast<TNItemSourceSetOptions>(FSourceSet);
  // Index 0 rebuilds the run's state: the order, the selected count and a lower-case index of
  // chosen names; later indexes reuse it.
  if (index == 0) {
    FRunOrder = RunOrder();
    FRunSelected = ItemCount();
    FRunChosen.clear();
    const TStringList& chosen = sourceSet->ChoiceOptions().ItemNames();
    // emplace keeps the first position when two chosen names differ only in letter case.
    for (int i = 0; i < chosen.Count(); ++i) FRunChosen.emplace(LowerCase(chosen[i]), i);
  }
  // Outside a run's order (an item set up on its own): the map's order.
  const int o =
      index >= 0 && size_t(index) < FRunOrder.size() && int(FRunOrder.size()) == FRunSelected
          ? FRunOrder[size_t(index)]
          : GetOriginIndex(index);
  // The run order is used only while its size still equals the selected count recorded at index 0;
  // if the selection changed since then, GetOriginIndex is used instead.
  const std::string sourceName = Items[size_t(o)].SourceName;
  std::string destName = Items[size_t(o)].DestName;
  // The previous item's prepared data is dropped so that it is not reused for this table.
  sourceSet->SourceOptions().ForgetPrepared();
  FDestSet->DestOptions().ForgetPrepared();
  // A row read from a list of tables alone has no destination yet.
  if (Trim(destName).empty() || SameText(destName, TTableItemMapDestColumnOptions::kToBeCreated))
    destName = sourceSet->ChoiceOptions().DestNameFor(sourceName);
  // Recorded before anything below can throw, so ConfiguredDestName names the destination even
  // when the setup fails.
  FConfiguredDest = destName;
  const TStringList& chosen = sourceSet->ChoiceOptions().ItemNames();
  const auto known = FRunChosen.find(LowerCase(sourceName));
  // The cached position is used only if it is in range and still names this table; otherwise
  // IndexOfItem searches.
  int sourceIndex = known != FRunChosen.end() && known->second < chosen.Count() &&
                            SameText(chosen[known->second], sourceName)
                        ? known->second
                        : sourceSet->ChoiceOptions().IndexOfItem(sourceName);
  if (sourceIndex < 0)
    throw Exception("TNToNItemMapOptions.ConfigItem: source table not chosen: " + sourceName);
  // The run reads no sample rows: the windows show them, the run weighs
  // the values it reads apart.
  TSourceOptions& source = sourceSet->SourceOptions();
  // Sample reading is off only during SelectItem and is restored on both paths, including when it
  // throws.
  source.SetSampleRowsWanted(false);
  try {
    sourceSet->SelectItem(sourceIndex);
  } catch (...) {
    source.SetSampleRowsWanted(true);
    throw;
  }
  source.SetSampleRowsWanted(true);
  try {
    // A failure to find or create the table is logged, not thrown; the item goes on with destName
    // unchanged.
    destName = FDestColumnOptions->EnsureDestTable(destName);
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Error(e.what());
  }
  // The resolved name is written back to the row, so the map shows the real target table.
  Items[size_t(o)].DestName = destName;
  if (index == 0) FCreatedTables.clear();
  const bool fromDefinition = FDestColumnOptions->CreatedFromDefinition();
  // Only tables created from their source's definition are listed; AfterConvertAll needs every run
  // item among them.
  if (fromDefinition) FCreatedTables.emplace_back(sourceName, destName);
  FDestSet->ConfigItem(destName);
  FDestSet->DestOptions().CreatedFromDefinition = fromDefinition;
  // Applied after FDestSet->ConfigItem, so the field map lands on the destination just set up for
  // this table.
  FDestColumnOptions->ApplyFieldsMap(sourceName);
  // The sample and the table structure just read serve the item's run,
  // which follows at once.
  sourceSet->SourceOptions().KeepPreparedForRun();
  FDestSet->DestOptions().KeepPreparedForRun();
  // Always false: this map gives no last-item signal.
  return false;
}

void TNToNItemMapOptions::AfterConvertItem(int /*index*/) {
  if (FDestColumnOptions->Created) FDestColumnOptions->RunDeferredSql();
}

std::vector<std::string> TNToNItemMapOptions::AfterConvertAll(const TConvertMiscOptions& misc) {
  if (!misc.CopyViewsAndTriggers) return {};
  // If any selected table was not created in this run, the counts differ and nothing is copied;
  // only one log line is returned.
  if (FCreatedTables.empty() || int(FCreatedTables.size()) != ItemCount())
    return {
        "Views and triggers were not copied: they are copied when the run creates every "
        "table (\"To Be Created\") from its source."};
  TDBObjectFactory& source = TSessionDB::Source();
  TDBObjectFactory& target = TSessionDB::Target();
  const TSchemaObjectCopier::TResult result =
      TSchemaObjectCopier::Copy(source.GetConnection(), target.GetConnection(), FCreatedTables);
  return result.LogLines();
}
