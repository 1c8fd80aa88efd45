/*
 * Saves, loads and compares one destination table's options in a session section. The four load
 * types that have a number are saved as that number, and Struct Only is saved as text. Optional
 * keys are deleted when unset so that stale values never come back on load, and the update key is
 * kept only while KeepsKey says so.
 */
#include "UDestTableOptions.h"

#include <utility>

#include "USessionIniFile.h"
#include "UStrUtils.h"

namespace {

// The index is the number saved for LoadType: Append 0, Replace 1, Update 2, Upsert 3. Struct Only
// has no number.
constexpr const char* kLoadTypes[] = {"Append", "Replace", "Update", "Upsert"};
constexpr const char* kStructOnly = "Struct Only";

// Only the exact spelling matches; -1 sends Struct Only and any other text to the text form.
int LoadTypeNumber(const std::string& loadType) {
  for (int i = 0; i < 4; ++i)
    if (loadType == kLoadTypes[i]) return i;
  return -1;
}

}  // namespace

bool TDestTableOptions::UsesUpdateKey() const {
  return LoadType == "Update" || LoadType == "Upsert";
}

std::string TDestTableOptions::EffectiveUpdateKey() const {
  return UsesUpdateKey() ? UpdateKey : std::string();
}

// The key is trimmed here, unlike in EffectiveUpdateKey, and is empty unless DeleteMissing is on.
std::string TDestTableOptions::MissingRowsKey() const {
  return DeleteMissing ? Trim(UpdateKey) : std::string();
}

void TDestTableOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteString(section, "DestTable", DestTable);
  // An empty LoadType is set to Replace on the object itself before saving.
  if (LoadType.empty()) LoadType = "Replace";
  int number = LoadTypeNumber(LoadType);
  if (number >= 0)
    ini.WriteInteger(section, "LoadType", number);
  else
    ini.WriteString(section, "LoadType", LoadType);
  // A key left from an earlier save would come back with the next load.
  if (KeepsKey())
    ini.WriteString(section, "UpdateKey", UpdateKey);
  else
    ini.DeleteKey(section, "UpdateKey");
  ini.WriteString(section, "SaveToSqlFile", SaveToSqlFile);
  ini.WriteString(section, "SqlToSqlEncoding", SqlToSqlEncoding);
  if (!Trim(IncrementalColumn).empty())
    ini.WriteString(section, "IncrementalColumn", IncrementalColumn);
  else
    ini.DeleteKey(section, "IncrementalColumn");
  if (IncrementalLookback.Active())
    ini.WriteString(section, "IncrementalLookback", IncrementalLookback.Text());
  else
    ini.DeleteKey(section, "IncrementalLookback");
  for (const auto& [ident, on] :
       {std::pair{"DeleteMissing", DeleteMissing}, std::pair{"AllowMassDelete", AllowMassDelete}}) {
    if (on)
      ini.WriteBool(section, ident, true);
    else
      ini.DeleteKey(section, ident);
  }
}

void TDestTableOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  DestTable = ini.ReadStringOr(section, "DestTable", "Table");
  // An empty value or an unknown word reads as Append. A word matches in any letter case and is
  // stored in its listed spelling, and a number outside 0 to 3 leaves LoadType as it was.
  std::string text = Trim(ini.ReadString(section, "LoadType", ""));
  int64_t number = 0;
  if (text.empty()) {
    LoadType = kLoadTypes[0];
  } else if (TryStrToInt64(text, number)) {
    if (number >= 0 && number <= 3) LoadType = kLoadTypes[number];
  } else {
    LoadType = kLoadTypes[0];
    for (const char* word :
         {kLoadTypes[0], kLoadTypes[1], kLoadTypes[2], kLoadTypes[3], kStructOnly})
      if (SameText(text, word)) LoadType = word;
  }
  // LoadType, DeleteMissing and AllowMassDelete are all read before KeepsKey is asked, so it sees
  // this file's values; an update key it does not keep reads as empty.
  DeleteMissing = ini.ReadBool(section, "DeleteMissing", false);
  AllowMassDelete = ini.ReadBool(section, "AllowMassDelete", false);
  UpdateKey = KeepsKey() ? ini.ReadString(section, "UpdateKey", "") : std::string();
  SaveToSqlFile = ini.ReadPath(section, "SaveToSqlFile");
  SqlToSqlEncoding = ini.ReadString(section, "SqlToSqlEncoding", "");
  IncrementalColumn = Trim(ini.ReadString(section, "IncrementalColumn", ""));
  // The lookback is reset first, so an empty or unreadable value leaves the default.
  IncrementalLookback = TLookback();
  TLookback::Parse(ini.ReadString(section, "IncrementalLookback", ""), IncrementalLookback);
}

bool TDestTableOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TDestTableOptions>(other);
  // A key that is not kept does not count, so two objects that differ only in a leftover UpdateKey
  // are equal.
  const auto key = [](const TDestTableOptions& d) {
    return d.KeepsKey() ? d.UpdateKey : std::string();
  };
  return DestTable == o.DestTable && LoadType == o.LoadType && key(*this) == key(o) &&
         SaveToSqlFile == o.SaveToSqlFile && SqlToSqlEncoding == o.SqlToSqlEncoding &&
         IncrementalColumn == o.IncrementalColumn && IncrementalLookback == o.IncrementalLookback &&
         DeleteMissing == o.DeleteMissing && AllowMassDelete == o.AllowMassDelete;
}
