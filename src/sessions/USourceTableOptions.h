// The table a table source reads ("SourceTable", with "Table" as the older
// key), with copies of the schema and the views switch of its schema
// options.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TSourceTableOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Compares the table names.
  bool IsEqual(const TDataConvertModel& other) const override;

  std::string TableName;
  std::string SchemaName;
  bool ShowViews = false;
};
