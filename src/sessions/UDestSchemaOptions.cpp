/*
 * Keeps the destination schema of a session section. The constructor takes the connected target's
 * default schema and leaves it empty without a connection, and loading replaces it with the stored
 * value.
 */
#include "UDestSchemaOptions.h"

#include "UDBDictionary.h"
#include "USessionDB.h"
#include "USessionIniFile.h"

TDestSchemaOptions::TDestSchemaOptions() {
  if (TDBDictionary* d = TSessionDB::TargetDictionaryIfConnected())
    DestSchema = d->GetDefaultSchema();
}

void TDestSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile(fileName).WriteString(section, "DestSchema", DestSchema);
}

void TDestSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  DestSchema = TSessionIniFile(fileName).ReadStringOr(section, "DestSchema", "Schema");
}

bool TDestSchemaOptions::IsEqual(const TDataConvertModel& other) const {
  return DestSchema == SameClass<TDestSchemaOptions>(other).DestSchema;
}
