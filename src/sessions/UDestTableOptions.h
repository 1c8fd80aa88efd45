// The destination table of one item and how it is loaded.
//
// Keys: "DestTable" ("Table" as the older key), "LoadType", "UpdateKey",
// "SaveToSqlFile", "SqlToSqlEncoding". "LoadType" is stored as a number:
// 0 Append, 1 Replace, 2 Update, 3 Upsert; an empty load type is saved as
// Replace. Any other load type ("Struct Only") is stored as its text, so
// that it survives a save. On reading, the four numbers and the five load
// type words (in any letter case) are understood; another number leaves the
// load type as it was, and any other text reads as the default, Append.
// "UpdateKey" is stored only for Update and Upsert, and for an Append that
// deletes rows gone from the source (its key); for the others it is neither
// read nor compared.
// "IncrementalColumn" (the source column an incremental copy goes on by;
// empty: the copy takes every row) and "IncrementalLookback" (how far
// below the target's largest value an incremental upsert reads again: a
// count in the column's units, or a duration such as "2h" for a date and
// time; 0 or a text TLookback does not read: not at all) are written only when set, so a
// session without them is saved as before. So are "DeleteMissing" (after
// the copy, target rows whose key the source no longer holds are deleted;
// needs the key) and "AllowMassDelete" (that delete may empty the target or
// take more than half of it; otherwise such a delete is refused).
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "ULookback.h"

class TDestTableOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // True for "Update" and "Upsert".
  bool UsesUpdateKey() const;
  // UpdateKey when the load type uses one, otherwise empty.
  std::string EffectiveUpdateKey() const;
  // UpdateKey when rows gone from the source are deleted, otherwise empty.
  std::string MissingRowsKey() const;

  std::string DestSchema;
  std::string DestTable;
  std::string LoadType;
  std::string UpdateKey;
  std::string SaveToSqlFile;
  std::string SqlToSqlEncoding;
  std::string IncrementalColumn;
  TLookback IncrementalLookback;
  bool DeleteMissing = false;
  bool AllowMassDelete = false;
  // The item is incremental by its source table's INTEGER PRIMARY KEY
  // (when IncrementalColumn is empty): set per item by a tables-to-tables
  // session's choice, never saved with these options.
  bool IncrementalIntegerKey = false;

 private:
  // The key is stored: the load type uses it, or rows are deleted by it.
  bool KeepsKey() const { return UsesUpdateKey() || DeleteMissing; }
};
