// The SQLite dialect: bracketed names, "limit n", upsert by ON CONFLICT.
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
  // "INSERT INTO t (c1,c2)" CR LF "VALUES (v1,v2)" CR LF "ON CONFLICT (k)
  // DO UPDATE SET c2=excluded.c2": the row holding the key is updated in
  // place (DO NOTHING when every field is the key). keyField must be a
  // primary key or have a unique index of its own; TUniDBWriter updates by
  // key and then inserts otherwise.
  std::string GetUpsertSql(const std::string& schema, const std::string& table,
                           const TStringList& values, const TStringList& fieldNames,
                           const std::string& keyField) const override;
  bool NeedsStringToDate() const override { return false; }
  // The statement + " limit " + n, appended even after an existing LIMIT.
  std::string LimitSql(const std::string& statement, int n) const override;
};
