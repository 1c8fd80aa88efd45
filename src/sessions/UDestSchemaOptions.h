// The destination schema ("DestSchema", with "Schema" as the older key).
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TDestSchemaOptions : public TDataConvertModel {
 public:
  // The destination dictionary's default schema (empty for SQLite).
  TDestSchemaOptions();

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  std::string DestSchema;
};
