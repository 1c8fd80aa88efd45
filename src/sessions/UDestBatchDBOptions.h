// The one load type of a tables-to-tables session ("LoadType" as text:
// "Replace", "Append" or "Struct Only"). On reading, "0" is Replace and "1"
// Append (the older numbering of this key), the three words are understood
// in any letter case, and anything else reads as no choice (empty), which
// the wizard asks the user to make.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TDestBatchDBOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  std::string LoadType;
};
