/*
 * Saves and loads the batch database load options in a session section, compares them and looks up
 * a table's incremental column. Optional keys are deleted rather than written empty, so a file
 * that lacked them still lacks them after a save.
 */
#include "UDestBatchDBOptions.h"

#include "UOptionListCodec.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteString(section, "LoadType", LoadType);
  if (IncrementalIntegerKey)
    ini.WriteBool(section, "IncrementalIntegerKey", true);
  else
    ini.DeleteKey(section, "IncrementalIntegerKey");
  TOptionListCodec::TRows rows;
  // Rows whose column is blank are dropped, and the key is deleted when none remain.
  for (const auto& [table, column] : IncrementalColumns)
    if (!Trim(column).empty()) rows.push_back({table, column});
  if (!rows.empty())
    ini.WriteString(section, "IncrementalColumns", TOptionListCodec::JoinRows(rows));
  else
    ini.DeleteKey(section, "IncrementalColumns");
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  std::string text = Trim(ini.ReadString(section, "LoadType", ""));
  // LoadType is cleared first, so an unknown text leaves no load type. A matching word is stored
  // in its listed spelling, so "append" becomes "Append".
  LoadType.clear();
  if (text == "0") LoadType = "Replace";
  if (text == "1") LoadType = "Append";
  for (const char* word : {"Replace", "Append", "Struct Only"})
    if (SameText(text, word)) LoadType = word;
  IncrementalIntegerKey = ini.ReadBool(section, "IncrementalIntegerKey", false);
  IncrementalColumns.clear();
  // Rows without exactly two parts, or with a blank column, are skipped; the column is trimmed,
  // while the table name is kept as read.
  for (const auto& row :
       TOptionListCodec::SplitRows(ini.ReadString(section, "IncrementalColumns", "")))
    if (row.size() == 2 && !Trim(row[1]).empty())
      IncrementalColumns.emplace_back(row[0], Trim(row[1]));
}

bool TDestBatchDBOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TDestBatchDBOptions>(other);
  return LoadType == o.LoadType && IncrementalIntegerKey == o.IncrementalIntegerKey &&
         IncrementalColumns == o.IncrementalColumns;
}

// The first table whose name matches in any letter case wins.
std::string TDestBatchDBOptions::IncrementalColumnOf(const std::string& table) const {
  for (const auto& [name, column] : IncrementalColumns)
    if (SameText(name, table)) return column;
  return std::string();
}
