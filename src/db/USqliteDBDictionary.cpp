#include "USqliteDBDictionary.h"

#include "UException.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {
// The key columns of a table in table order, each with its position in the
// key, read with the table name bound as a value.
std::vector<std::pair<std::string, std::string>> KeyColumns(TUniQuery& query,
                                                            const std::string& table) {
  query.SetSQL("select name, pk from pragma_table_info(:table) where pk <> 0 order by cid");
  query.ParamByName("table").SetText(table);
  std::vector<std::pair<std::string, std::string>> keys;
  for (query.Open(); !query.Eof(); query.Next())
    keys.emplace_back(query.AsString(0), query.AsString(1));
  query.Close();
  return keys;
}
}  // namespace

void TSqliteDBDictionary::GetConstraints(const std::string& schema, const std::string& table,
                                         TTableInfo& info) {
  TLog::GlobalLogger().Info("TSqliteDBDictionary.GetConstraints: " + schema + "." + table);
  std::unique_ptr<TUniQuery> query = NewQuery();
  const auto keys = KeyColumns(*query, table);
  for (const auto& [name, position] : keys) info.FPrimaryKeys.SetValue(name, position);
  if (keys.empty()) return;
  try {
    query->SetSQL("select count(1) c from sqlite_sequence where name = :table");
    query->ParamByName("table").SetText(table);
    query->Open();
    if (query->AsInt64(query->FieldByName("c")) > 0)
      info.FAutoIncrements.SetValue(keys.back().first, "-1");
  } catch (const Exception& e) {
    // A database that never had an AUTOINCREMENT table has no sqlite_sequence.
    TLog::GlobalLogger().Info("TSqliteDBDictionary.GetConstraints: " + e.Message());
  }
}

std::unique_ptr<TStringList> TSqliteDBDictionary::GetSchemas() {
  return std::make_unique<TStringList>();
}

std::string TSqliteDBDictionary::GetDefaultSchema() { return {}; }

std::unique_ptr<TStringList> TSqliteDBDictionary::GetTables(const std::string& schema) {
  std::unique_ptr<TStringList> tables = TUniDBDictionary::GetTables(schema);
  // SQLite's own tables and the tables that virtual tables keep their data
  // in are no tables of the user's: they come with their owner.
  std::unique_ptr<TUniQuery> query = NewQuery();
  try {
    query->SetSQL("select name from pragma_table_list where schema = 'main' and type = 'shadow'");
    for (query->Open(); !query->Eof(); query->Next())
      if (const int i = tables->IndexOf(query->AsString(0)); i >= 0) tables->Delete(i);
  } catch (const Exception& e) {
    TLog::GlobalLogger().Info("TSqliteDBDictionary.GetTables: " + e.Message());
  }
  for (int i = tables->Count() - 1; i >= 0; --i)
    if (StartsText("sqlite_", (*tables)[i])) tables->Delete(i);
  return tables;
}

bool TSqliteDBDictionary::TableExists(const std::string&, const std::string& table) {
  if (StartsText("sqlite_", table)) return false;
  if (!Connection().HasTable("main", table)) return false;
  // A shadow table is named after its virtual table, an "_" and a suffix;
  // asking the table list pragma walks every table of every schema.
  if (table.find('_') == std::string::npos) return true;
  std::unique_ptr<TUniQuery> query = NewQuery();
  try {
    query->SetSQL(
        "select 1 from pragma_table_list(:table) where schema = 'main' and type = 'shadow'");
    query->ParamByName("table").SetText(table);
    query->Open();
    return query->Eof();
  } catch (const Exception& e) {
    TLog::GlobalLogger().Info("TSqliteDBDictionary.TableExists: " + e.Message());
  }
  return true;
}

std::unique_ptr<TStringList> TSqliteDBDictionary::GetUniqueIndexFields(const std::string& schema,
                                                                       const std::string& table) {
  TLog::GlobalLogger().Info("TSqliteDBDictionary.GetUniqueIndexFields: " + schema + "." + table);
  std::unique_ptr<TUniQuery> query = NewQuery();
  auto fields = std::make_unique<TStringList>();
  for (const auto& key : KeyColumns(*query, table)) fields->Add(key.first);
  return fields;
}
