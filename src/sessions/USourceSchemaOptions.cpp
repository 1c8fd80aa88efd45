/*
 * Keeps a table source's schema and views switch in the session file and lists that schema's table
 * names from the source dictionary, used only when connected. Both construction and loading refill
 * the list.
 */
#include "USourceSchemaOptions.h"

#include "UDBDictionary.h"
#include "USessionDB.h"
#include "USessionIniFile.h"

TSourceSchemaOptions::TSourceSchemaOptions() {
  // Without a connected source dictionary the schema stays empty; otherwise it takes the current
  // schema, or the default one when the current is empty.
  if (TDBDictionary* d = TSessionDB::SourceDictionaryIfConnected())
    SchemaName = d->GetCurrentSchema().empty() ? d->GetDefaultSchema() : d->GetCurrentSchema();
  RefreshTableNames();
}

void TSourceSchemaOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteString(section, "SourceSchema", SchemaName);
  ini.WriteBool(section, "ShowViews", ShowViews);
}

void TSourceSchemaOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  SchemaName = ini.ReadStringOr(section, "SourceSchema", "Schema");
  ShowViews = ini.ReadBool(section, "ShowViews", false);
  RefreshTableNames();
}

bool TSourceSchemaOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TSourceSchemaOptions>(other);
  return SchemaName == o.SchemaName && ShowViews == o.ShowViews;
}

void TSourceSchemaOptions::RefreshTableNames() {
  // Cleared first, so without a dictionary the list ends empty instead of keeping another schema's
  // names; tables are copied before views are appended, so views always follow them.
  FTableNames.Clear();
  TDBDictionary* d = TSessionDB::SourceDictionaryIfConnected();
  if (!d) return;
  FTableNames = *d->GetTables(SchemaName);
  if (!ShowViews) return;
  auto views = d->GetViews(SchemaName);
  for (const auto& v : views->Items()) FTableNames.Add(v);
}
