// The one load type of a tables-to-tables session ("LoadType" as text:
// "Replace", "Append" or "Struct Only"). On reading, "0" is Replace and "1"
// Append (the older numbering of this key), the three words are understood
// in any letter case, and anything else reads as no choice (empty), which
// the wizard asks the user to make.
//
// Incremental copies (Append): "IncrementalIntegerKey" (each table by its
// source table's INTEGER PRIMARY KEY) and "IncrementalColumns" (target
// tables with a column of their own, which comes before that choice), both
// written only when set, so that a session without them is saved as
// before.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "UDataConvertModel.h"

class TDestBatchDBOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // The column a table is incremental by; empty when it takes every row
  // or goes by its integer primary key (IncrementalIntegerKey).
  std::string IncrementalColumnOf(const std::string& table) const;

  std::string LoadType;
  bool IncrementalIntegerKey = false;
  // Target table and source column, per table that has its own.
  std::vector<std::pair<std::string, std::string>> IncrementalColumns;
};
