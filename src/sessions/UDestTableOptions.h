// The destination table of one item and how it is loaded.
//
// Keys: "DestTable" ("Table" as the older key), "LoadType", "UpdateKey",
// "SaveToSqlFile", "SqlToSqlEncoding". "LoadType" is stored as a number:
// 0 Append, 1 Replace, 2 Update, 3 Upsert; an empty load type is saved as
// Replace. Any other load type ("Struct Only") is stored as its text, so
// that it survives a save. On reading, the four numbers and the five load
// type words (in any letter case) are understood; another number leaves the
// load type as it was, and any other text reads as the default, Append.
// "UpdateKey" is stored only for Update and Upsert, and only those two load
// types have an update key: for the others it is neither read nor compared.
// "IncrementalColumn" (the source column an incremental copy goes on by;
// empty: the copy takes every row) and "IncrementalLookback" (how far
// below the target's largest value an incremental upsert reads again, in
// the column's units; 0: not at all) are written only when set, so a
// session without them is saved as before.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TDestTableOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // True for "Update" and "Upsert".
  bool UsesUpdateKey() const;
  // UpdateKey when the load type uses one, otherwise empty.
  std::string EffectiveUpdateKey() const;

  std::string DestSchema;
  std::string DestTable;
  std::string LoadType;
  std::string UpdateKey;
  std::string SaveToSqlFile;
  std::string SqlToSqlEncoding;
  std::string IncrementalColumn;
  long long IncrementalLookback = 0;
};
