/*
 * Reads the table map's rows from the first of "SelectedItems", "SelectedTables" and "Tables" that
 * has a non-empty value, and ignores the keys after it. IsEqual only checks the other object's
 * class, so any two instances compare equal.
 */
#include "UTableItemMapSourceColumnOptions.h"

#include "UOptionListCodec.h"
#include "USessionIniFile.h"

void TTableItemMapSourceColumnOptions::LoadFromFile(const std::string& fileName,
                                                    const std::string& section) {
  TSessionIniFile ini(fileName);
  for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
    std::string text = ini.ReadString(section, key, "");
    if (text.empty()) continue;
    // The rows are cleared only once a key has a value; with no such key they stay unchanged.
    FItems->clear();
    const TStringList names = TOptionListCodec::SplitNames(text);
    for (const auto& name : names.Items()) FItems->push_back({true, name, ""});
    return;
  }
}

bool TTableItemMapSourceColumnOptions::IsEqual(const TDataConvertModel& other) const {
  SameClass<TTableItemMapSourceColumnOptions>(other);
  return true;
}
