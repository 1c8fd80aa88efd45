// The schema a table source reads from and whether views are listed beside
// the tables ("SourceSchema", with "Schema" as the older key; "ShowViews").
// Keeps the table names of the schema for the wizard.
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "UStringList.h"

class TSourceSchemaOptions : public TDataConvertModel {
 public:
  TSourceSchemaOptions();

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // Reads both keys, then refills the table names.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // The source dictionary's tables of the schema, followed by its views
  // when they are shown; empty without a source database.
  void RefreshTableNames();
  const TStringList& TableNames() const { return FTableNames; }

  std::string SchemaName;
  bool ShowViews = false;

 private:
  TStringList FTableNames;
};
