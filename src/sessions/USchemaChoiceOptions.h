// The tables chosen from one schema of the source database: the schema
// ("SourceSchema") and the ordered table names ("SelectedItems").
#pragma once

#include <memory>
#include <string>

#include "USourceItemsOptions.h"
#include "USourceSchemaOptions.h"
#include "USourceSetChoiceOptions.h"

class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
 public:
  TSchemaChoiceOptions();
  ~TSchemaChoiceOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  int ItemCount() const override { return FItemsOptions->SelectedItems.Count(); }
  std::string FirstItemName() const override;
  // The table source takes the schema, table name index and item name.
  void ConfigSourceForItem(TSourceOptions& source, int index) override;
  void ApplyContainerTo(TSourceOptions& source) override;
  int IndexOfItem(const std::string& name) const override;
  const TStringList& ItemNames() const override { return FItemsOptions->SelectedItems; }
  // The schema, or the source database when the schema is empty.
  std::string GetContainerName() const override;

  TSourceSchemaOptions& SchemaOptions() { return *FSchemaOptions; }
  TSourceItemsOptions& ItemsOptions() { return *FItemsOptions; }

 private:
  std::unique_ptr<TSourceSchemaOptions> FSchemaOptions;
  std::unique_ptr<TSourceItemsOptions> FItemsOptions;
};
