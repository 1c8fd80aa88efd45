// Turns a table description into the SQL that creates the table and its
// indexes, and runs it through an SQL executor. Also owns the naming rules
// for tables, columns and indexes (cleaning, length limits, messages for bad
// names). TTableCreator is generic; each database kind derives its clauses.
//
// Every name from the description reaches the SQL through the dialect
// helper's quoting (or, for index and constraint names, is written bare only
// when it is a plain identifier that is not a keyword), and every default
// value is written as a literal or a complete default expression, so no
// name or value can change what a statement does.
#pragma once

#include <memory>
#include <string>

#include "UDBHelper.h"
#include "UObject.h"
#include "UStringList.h"

class TSqlExecutor;
class TTableInfo;

// One column while the CREATE TABLE text is written.
struct TFieldInfo {
  std::string FName;
  std::string FType;
  bool FNotNull = false;
  bool FPrimaryKey = false;
  bool FAutoIncrement = false;
  std::string FDefaultValue;
};

class TTableCreator : public TObject {
 public:
  virtual ~TTableCreator();

  void SetSqlExecutor(TSqlExecutor* executor) { SqlExecutor_ = executor; }
  // The description to create; not owned. Building changes its FNotNulls.
  void SetTableInfo(TTableInfo* info) { TableInfo_ = info; }

  // Builds the CREATE TABLE text and the CREATE INDEX statements.
  void BuildStatements();
  // Builds, runs CREATE TABLE and, only when that succeeded, every index
  // statement in order. Failures raise with the database's message.
  bool CreateTable();
  // Builds and runs CREATE TABLE alone; CreateIndexes runs the index
  // statements of the last build.
  bool CreateTableOnly();
  void CreateIndexes();
  // The CREATE TABLE text + CR LF + every index statement followed by CR LF.
  std::string GetSql() const;
  const std::string& GetCreateTableSql() const { return FSql; }
  const TStringList& GetIndexSqls() const { return FIndexSqls; }

  std::string CleanTableName(const std::string& text) const;
  std::string CleanFieldName(const std::string& text) const;
  // Messages for unacceptable names; empty when the name is fine.
  std::string ValidateTableName(const std::string& name) const;
  std::string ValidateFieldName(const std::string& name) const;
  std::string ValidateIndexName(const std::string& name) const;

  const TStringList& GetTypeNames() const { return FTypeNames; }
  const TStringList& GetLobTypeNames() const { return FLobTypeNames; }
  // The type written for a column whose type is not known.
  const std::string& GetDefaultFieldType() const { return FDefaultFieldType; }
  void SetDefaultFieldType(const std::string& type) { FDefaultFieldType = type; }
  const TDBHelper& GetDBHelper() const { return *FDBHelper; }
  // The name of the described table's index indexName as created: the
  // kind's rule for index names, no "sqlite_" prefix, and a number when it
  // repeats a name of used (without regard to case). The name joins used.
  std::string NewIndexName(const std::string& indexName, TStringList& used) const;

  virtual std::string FormatFieldType(const std::string& type) const;
  virtual std::string GetTableSuffix() const;
  // False when index names are shared by the whole database, as in SQLite:
  // the table name is then appended to every index name.
  virtual bool IndexNamesPerTable() const;
  virtual int GetMaxTableNameLength() const;
  // Also the limit of index names.
  virtual int GetMaxFieldNameLength() const;
  virtual std::string FinishName(const std::string& name) const;
  virtual bool SupportsAutoIncrement() const;
  virtual bool SupportsDefaultValue() const;
  virtual bool SupportsNotNull() const;
  virtual bool SupportsIndexes() const;
  // Whether primary-key columns are written NOT NULL whatever the
  // description says (targets whose keys cannot hold NULL).
  virtual bool KeyColumnsNeedNotNull() const;
  // Whether a column described as declared without a type (an empty type
  // entry) is created without one; otherwise it gets the default type.
  virtual bool KeepsUntypedColumns() const;

 protected:
  TTableCreator();
  // Runs the kind's fill operations; called by the constructor of each
  // concrete creator, where its overrides are in effect.
  void Initialize();

  virtual void InitDBHelper() = 0;
  virtual std::string GetDefaultClause() const = 0;
  virtual std::string GetAutoIncrementClause() const = 0;
  virtual void FillTypeNames() = 0;
  virtual void FillLobTypeNames() = 0;

  // An index or constraint name as written: bare when it is a plain
  // identifier and no keyword, otherwise quoted.
  std::string SqlName(const std::string& name) const;

  std::string FSql;
  TStringList FIndexSqls;
  TStringList FQuoteChars;
  TStringList FRemovedChars;
  TStringList FSeparatorChars;
  TStringList FWideBrackets;
  TFieldInfo FFieldInfo;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::string FDefaultFieldType;
  TStringList FTypeNames;
  TStringList FLobTypeNames;

 private:
  void PrepareNotNulls();
  void BuildCreateTableSql();
  void BuildIndexSql();
  void LoadFieldInfo(const std::string& name);
  std::string MakeIndexName(const std::string& indexName) const;
  std::string CleanName(const std::string& text, int maxLength) const;
  std::string ValidateName(const std::string& what, const std::string& name, int maxLength) const;
  TSqlExecutor& Executor() const;

  TTableInfo* TableInfo_ = nullptr;
  TSqlExecutor* SqlExecutor_ = nullptr;
};
