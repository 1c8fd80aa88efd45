// The dictionary over the data-access layer: table and view lists from the
// "Tables" metadata and the connection's display name.
#pragma once

#include <memory>
#include <string>

#include "UDBDictionary.h"

class TUniQuery;

class TUniDBDictionary : public TDBDictionary {
 public:
  // "user@server:port:database" with the parts that are set (for SQLite the
  // database path).
  std::string GetConnectionName() const override;
  std::unique_ptr<TStringList> GetTables(const std::string& schema) override;
  std::unique_ptr<TStringList> GetViews(const std::string& schema) override;

  // A new query on the dictionary's connection; the caller owns it.
  std::unique_ptr<TUniQuery> NewQuery() const;

 protected:
  std::unique_ptr<TStringList> GetObjects(const std::string& schema, const std::string& type);
};
