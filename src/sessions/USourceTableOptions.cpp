/*
 * Saves and loads only the table name. Equality compares only that name, so the copied schema and
 * views switch never make two options differ.
 */
#include "USourceTableOptions.h"

#include "USessionIniFile.h"

void TSourceTableOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile(fileName).WriteString(section, "SourceTable", TableName);
}

void TSourceTableOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TableName = TSessionIniFile(fileName).ReadStringOr(section, "SourceTable", "Table");
}

bool TSourceTableOptions::IsEqual(const TDataConvertModel& other) const {
  return TableName == SameClass<TSourceTableOptions>(other).TableName;
}
