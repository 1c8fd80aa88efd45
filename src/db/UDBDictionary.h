// The data dictionary: which tables and views a database has, the columns of
// a table with their declared types, NOT NULL flags, defaults, primary key,
// auto-increment column and indexes. Its main product is TTableInfo. One
// dictionary serves one connection; it keeps no cache, so every call asks the
// database again. Every returned list or description belongs to the caller.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UDBHelper.h"
#include "UObject.h"
#include "UStringList.h"
#include "UTableInfo.h"

class TUniConnection;

class TDBDictionary : public TObject {
 public:
  ~TDBDictionary() override;

  // Binds the dictionary to a connection (not owned) and creates the dialect
  // helper of the connection's kind.
  void SetConnection(TUniConnection* connection);
  TUniConnection* GetConnection() const { return FConnection; }
  const TDBHelper& GetDBHelper() const;

  // Fills FIndexes and FIndexTypes from the "Indexes" and "IndexColumns"
  // metadata.
  virtual void ReadIndexes(const std::string& schema, const std::string& table, TTableInfo& info);
  // Fills the primary key and auto-increment lists; nothing in general.
  virtual void GetConstraints(const std::string& schema, const std::string& table,
                              TTableInfo& info);
  virtual std::string NormalizeName(const std::string& name) const;
  virtual std::string GetConnectionName() const = 0;
  virtual std::unique_ptr<TStringList> GetSchemas() = 0;
  virtual std::string GetDefaultSchema() = 0;
  // Table and view names, ordered by name.
  virtual std::unique_ptr<TStringList> GetTables(const std::string& schema) = 0;
  // Whether GetTables(schema) would list the table (names compared without
  // regard to ASCII case). Asks only about that table, so a caller that
  // checks one table per item of a long run does not list them all.
  virtual bool TableExists(const std::string& schema, const std::string& table);
  virtual std::unique_ptr<TStringList> GetViews(const std::string& schema) = 0;
  // Column name = type text of the plain columns (no generated or hidden
  // one), in column order, of the table in schema ("" for the first that
  // has it).
  std::unique_ptr<TStringList> GetDBFieldTypes(const std::string& schema,
                                               const std::string& table);
  // A column of a table, hidden ones too.
  struct TListedColumn {
    std::string Name;
    std::string DeclaredType;  // as written; "" for none
    // 0 a plain column; 1 a virtual table's hidden column, which "select *
    // from" the table does not list; 2 and 3 a generated column (computed
    // when read, or stored), to which no value is written.
    int Hidden = 0;
    // The column's place in the primary key from 1; 0 outside it.
    int PrimaryKey = 0;
  };
  // GetDBFieldTypes of the table in schema ("" for the first that has it),
  // and from the same read every column of the table, in order; none when
  // there is no such table.
  std::unique_ptr<TStringList> GetDBFieldTypes(const std::string& schema, const std::string& table,
                                               std::vector<TListedColumn>& listed);
  virtual std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema,
                                                   const std::string& table);
  // Columns that identify a row alone: the single-column unique indexes.
  virtual std::unique_ptr<TStringList> GetUniqueIndexFields(const std::string& schema,
                                                            const std::string& table);

  // The connection's provider name ("SQLite").
  std::string GetProviderName() const;
  // False for the kinds without schemas (Access, SQLite, DBF).
  bool HasSchemas() const;
  // The connection's database (for SQLite the file path).
  std::string GetDatabaseName() const;
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  std::string GetSelectAllSql(const std::string& schema, const std::string& table) const;
  std::string GetCountSql(const std::string& schema, const std::string& table) const;
  // The column names of a table in order; empty when the table cannot be
  // read (the failure is not reported).
  std::unique_ptr<TStringList> GetFieldNames(const std::string& schema, const std::string& table);
  // Whether the record count of an open query of this statement is reliable.
  bool CanCountRecords(const std::string& statement) const;

  const std::string& GetCurrentSchema() const { return FCurrentSchema; }
  void SetCurrentSchema(const std::string& schema) { FCurrentSchema = schema; }
  const std::string& GetCurrentTable() const { return FCurrentTable; }
  void SetCurrentTable(const std::string& table) { FCurrentTable = table; }

 protected:
  TDBDictionary();
  // Fills the column lists from the "Columns" metadata.
  void ReadColumns(const std::string& schema, const std::string& table, TTableInfo& info);
  // The bound connection; raises when there is none.
  TUniConnection& Connection() const;

  TUniConnection* FConnection = nullptr;
  std::string FCurrentSchema;
  std::string FCurrentTable;
  std::unique_ptr<TDBHelper> FDBHelper;
};
