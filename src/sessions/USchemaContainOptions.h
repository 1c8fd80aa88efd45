// The destination schema of a tables-to-tables session ("DestSchema") with
// its one load type ("LoadType" as text) and the tables that exist there.
#pragma once

#include <memory>
#include <string>

#include "UDestBatchDBOptions.h"
#include "UDestSchemaOptions.h"
#include "UDestSetContainOptions.h"
#include "UStringList.h"

class TSchemaContainOptions : public TDestSetContainOptions {
 public:
  TSchemaContainOptions();
  ~TSchemaContainOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;
  // Re-reads the existing tables.
  void PrepareConvert() override;

  bool TableMissing(const std::string& name) const override;
  // One look-up in the destination dictionary; ExistingTables stays as the
  // last PrepareConvert read it.
  bool TableMissingNow(const std::string& name) override;
  // A table name is no file name: it stays as it is, so that the rows go
  // into the table the map names (or the one just created), never into
  // another table whose name differs by a "/" or "\".
  std::string SafeItemName(const std::string& name) const override;
  // Schema, table and batch load type into the destination, its fields
  // cleared, then its PrepareConvert.
  void ConfigDestForItem(TDestOptions& dest, const std::string& table) override;
  // The schema, or the destination database when the schema is empty.
  std::string GetContainerName() const override;

  TDestSchemaOptions& DestSchemaOptions() { return *FDestSchemaOptions; }
  TDestBatchDBOptions& BatchOptions() { return *FBatchOptions; }
  const TStringList& ExistingTables() const { return FExistingTables; }

 private:
  std::unique_ptr<TDestSchemaOptions> FDestSchemaOptions;
  std::unique_ptr<TDestBatchDBOptions> FBatchOptions;
  TStringList FExistingTables;
};
