// The rows of a SQL query on the source database as the source of a copy
// item. Keys: the base's "Columns" and "Sql". Its item name, the proposed
// destination table name, is "Data".
#pragma once

#include <memory>
#include <string>

#include "UDBReader.h"
#include "USourceOptions.h"
#include "USourceQueryOptions.h"

class TQuerySourceOptions : public TSourceOptions {
 public:
  TQuerySourceOptions();
  ~TQuerySourceOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Query options, then the base's selected columns.
  bool IsEqual(const TDataConvertModel& other) const override;

  // The query text when it is shorter than 85 characters, otherwise its
  // first 80 characters followed by " ...".
  std::string GetSourceDescription() const override;
  std::string GetSourceItemName() const override { return ItemName; }
  void SetSourceItemName(const std::string& name) override { ItemName = name; }

  // The reader runs the query text (GetRunSql) for the sample and the run.
  void ConfigDataReader() override;

  // The structure from the query's result fields (the query runs once).
  void FillTableStruct() override;
  // The base text and the field kinds.
  std::string GetDebugInfo() const override;

  const std::string& GetQuery() const { return FQueryOptions->Sql; }
  void SetQuery(const std::string& sql) { FQueryOptions->Sql = sql; }
  // The text the reader runs: trimmed, without one final ";".
  std::string GetRunSql() const;

  TSourceQueryOptions& QueryOptions() { return *FQueryOptions; }

 protected:
  std::unique_ptr<TDataReader> CreateDataReader() override;
  std::unique_ptr<TTableStruct> CreateTableStruct() override;

 private:
  std::unique_ptr<TSourceQueryOptions> FQueryOptions;
};
