// A table (or view) of the source database as the source of a copy item.
// Keys: the base's "Columns", "SourceSchema" and "ShowViews" (schema
// options), "SourceTable" (table options) and "SelectedFields" (written for
// older readers; read only from an "Unload" section).
#pragma once

#include <memory>
#include <string>

#include "UDBHelper.h"
#include "UDBReader.h"
#include "UDBTableStruct.h"
#include "USourceOptions.h"
#include "USourceSchemaOptions.h"
#include "USourceTableOptions.h"

class TTableSourceOptions : public TSourceOptions {
 public:
  TTableSourceOptions();
  ~TTableSourceOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // Also names the source item after the table.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Schema options, table options, then the base's selected columns.
  bool IsEqual(const TDataConvertModel& other) const override;

  // "DB: " + the source database + ", Table: " + [schema "."] table.
  std::string GetSourceDescription() const override;
  // The trimmed table name.
  std::string GetSourceItemName() const override;
  void SetSourceItemName(const std::string& name) override;

  // The reader itself: its SELECT already lists the chosen fields.
  TDataReader* DataReader() override;
  // The base's sample, read without counting the rows first: the limited
  // statement ends the sample by itself.
  void PrepareConvert() override;
  // The sample reads "select * from" the qualified table.
  void ResetDataReader() override;
  // The run reads BuildSelectSql.
  void ConfigDataReader() override;
  // The structure from the table (kinds and database types); the names in
  // use are the selected fields once the sample gave the column names.
  void FillTableStruct() override;
  // The base text, the field kinds and the database types.
  std::string GetDebugInfo() const override;
  // "select " + the quoted selected field names (all fields, "*", when
  // none is known) + " from " + the qualified table.
  virtual std::string BuildSelectSql();

  const std::string& GetSchemaName() const { return FSchemaOptions->SchemaName; }
  // Sets the schema in both sub-objects.
  void SetSchemaName(const std::string& name);
  const std::string& GetTableName() const { return FTableOptions->TableName; }
  void SetTableName(const std::string& name);
  // False only when the source database is open and has neither a table
  // nor a view of the trimmed table name (in the schema, or in "main" and
  // "temp" without one): a table dropped or renamed since the session was
  // saved. True without a table name or without an open connection.
  bool SourceTableExists() const;
  // The table's generated columns (from its extended column list), which
  // the table computes itself: a copy has no value of its own for them, and
  // the field grid leaves them out. None for a view, without a table name
  // or without an open connection.
  TStringList GeneratedColumns();
  // The field names read from an "Unload" section when there are any,
  // otherwise the names of the selected columns in selection order.
  TStringList GetSelectedFieldNames() const;

  TSourceSchemaOptions& SchemaOptions() { return *FSchemaOptions; }
  TSourceTableOptions& TableOptions() { return *FTableOptions; }

 protected:
  std::unique_ptr<TDataReader> CreateDataReader() override;
  // A database structure of the source database.
  std::unique_ptr<TTableStruct> CreateTableStruct() override;
  // Keeps the sample's result columns: they are those of the table's
  // empty result that the structure of the run reads.
  void SampleOpened(TDataReader& reader) override;
  const std::vector<std::string>* SampledTableColumns() const override;
  bool NarrowDetectionRead(const std::vector<bool>& wanted, std::vector<int>& columnOf,
                           std::string& selectList) override;

 private:
  // After the sample failed: raises "The source database has no table
  // <name>. ..." when the source has neither a table nor a view of that
  // name; returns otherwise.
  void CheckTableExists();
  // The dialect helper of the source database kind, created on first use.
  const TDBHelper& DBHelper();
  TDBReader& DBReader();

  std::unique_ptr<TDBHelper> FDBHelper;
  std::unique_ptr<TSourceSchemaOptions> FSchemaOptions;
  std::unique_ptr<TSourceTableOptions> FTableOptions;
  TStringList FSelectedFields;
  // The result columns of the last sample, and of which table.
  TDBTableStruct::TSelectColumns FSampleColumns;
  std::string FSampleSchema;
  std::string FSampleTable;
  bool FHasSampleColumns = false;
};
