// The SQLite dictionary: no schemas, "sqlite_sequence" kept out of the table
// list, primary key and auto-increment column read by PRAGMA. Table names are
// bound as values in those statements, so any name works.
#pragma once

#include "UUniDBDictionary.h"

class TSqliteDBDictionary : public TUniDBDictionary {
 public:
  // Key columns: FPrimaryKeys[name] = position in the key ("1", "2", ...).
  // The last key column in table order is marked auto-increment ("-1") when
  // sqlite_sequence holds a row for the table, that is after the first insert
  // into an AUTOINCREMENT table.
  void GetConstraints(const std::string& schema, const std::string& table,
                      TTableInfo& info) override;
  std::unique_ptr<TStringList> GetSchemas() override;
  std::string GetDefaultSchema() override;
  std::unique_ptr<TStringList> GetTables(const std::string& schema) override;
  // One look-up of the name in SQLite's schema (and, for a name that may be
  // a shadow table's, in the table list pragma), with the same exclusions
  // as GetTables.
  bool TableExists(const std::string& schema, const std::string& table) override;
  // The primary-key columns in table order.
  std::unique_ptr<TStringList> GetUniqueIndexFields(const std::string& schema,
                                                    const std::string& table) override;
};
