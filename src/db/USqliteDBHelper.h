// The SQLite dialect: bracketed names, "limit n", INSERT OR REPLACE.
#pragma once

#include "UDBHelper.h"

class TSqliteDBHelper : public TDBHelper {
 public:
  // Any text is a safe identifier afterwards: "[" + name + "]" when the name
  // holds no "]" (SQLite has no escape inside brackets), otherwise the
  // standard double-quoted form with every '"' doubled. A name that contains
  // brackets is therefore a name with brackets, never an identifier already
  // quoted by the caller.
  std::string QuoteName(const std::string& name) const override;
  // "INSERT OR REPLACE INTO t (c1,c2)" CR LF "VALUES (v1,v2)"; SQLite
  // replaces the row that collides on any unique key, so keyField does not
  // change the text.
  std::string GetUpsertSql(const std::string& schema, const std::string& table,
                           const TStringList& values, const TStringList& fieldNames,
                           const std::string& keyField) const override;
  bool NeedsStringToDate() const override { return false; }
  // The statement + " limit " + n, appended even after an existing LIMIT.
  std::string LimitSql(const std::string& statement, int n) const override;
};
