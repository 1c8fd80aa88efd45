/*
 * Saves and loads the selected source item names of one session section through TOptionListCodec,
 * and compares two option objects by those names.
 */
#include "USourceItemsOptions.h"

#include "UOptionListCodec.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

void TSourceItemsOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile(fileName).WriteString(section, "SelectedItems",
                                        TOptionListCodec::JoinNames(SelectedItems));
}

void TSourceItemsOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  // The first key with a non-empty value wins, in the order SelectedItems, Tables, Collections.
  // Only when all three are empty is TableMaps read.
  for (const char* key : {"SelectedItems", "Tables", "Collections"}) {
    std::string text = ini.ReadString(section, key, "");
    if (text.empty()) continue;
    SelectedItems = TOptionListCodec::SplitNames(text);
    return;
  }
  std::string maps = ini.ReadString(section, "TableMaps", "");
  SelectedItems.Clear();
  if (maps.empty()) return;
  // A TableMaps row is kept when it has at least two fields and its first field parses as true;
  // its second field is the name. A first field that is not a boolean counts as false, so that row
  // is skipped.
  for (const auto& parts : TOptionListCodec::SplitTableRows(maps))
    if (parts.size() >= 2 && StrToBoolDef(parts[0], false)) SelectedItems.Add(parts[1]);
}

bool TSourceItemsOptions::IsEqual(const TDataConvertModel& other) const {
  return SelectedItems == SameClass<TSourceItemsOptions>(other).SelectedItems;
}
