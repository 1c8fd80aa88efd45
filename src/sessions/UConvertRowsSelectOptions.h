// Which rows of each item are copied: "LoadRowsType" ("All" or "Part"; only
// "part" in any letter case selects a window), "LoadRows" (most rows to
// copy) and "SkipRows" (rows to skip first). Read through the plain profile
// reader; all three are short values.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TConvertRowsSelectOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // True when LoadRowsType is "part" in any letter case.
  bool IsPart() const;
  // Rows to skip before the window: SkipRows, never below 0.
  int RowsToSkip() const;
  // Most rows the window delivers, or -1 for no limit. "Part" with a
  // LoadRows of 0 or less only skips rows: a window of no rows would copy
  // nothing, which nobody sets up on purpose.
  int RowLimit() const;

  std::string LoadRowsType;
  int LoadRows = 0;
  int SkipRows = 0;
};
