// A table description for creating tables: schema, table name and eight
// lists. The name=value lists are keyed by column (or index) name, searched
// without regard to letter case; Boolean values are text read leniently
// ("-1", "1", any non-zero number, "true"), a missing entry reads as false.
#pragma once

#include <string>
#include <string_view>

#include "UStringList.h"

class TTableInfo {
 public:
  std::string FSchemaName;
  std::string FTableName;
  // Column names in table order.
  TStringList FFieldNames;
  // Column name = declared type text.
  TStringList FFieldTypes;
  // Column name = "-1" (NOT NULL) or "0".
  TStringList FNotNulls;
  // Column name = a value that reads as true for a key column (the SQLite
  // dictionary writes the position in the key: "1", "2", ...).
  TStringList FPrimaryKeys;
  // Column name = "-1" for the auto-increment column.
  TStringList FAutoIncrements;
  // Column name = default expression text as the database reports it.
  TStringList FDefaultValues;
  // Index name = column names joined with "," in index order.
  TStringList FIndexes;
  // Index name = "UNIQUE" or "NON_UNIQUE".
  TStringList FIndexTypes;

  // The lenient Boolean reading of list[name]: false when absent or not a
  // Boolean text.
  static bool IsTrue(const TStringList& list, std::string_view name);
};
