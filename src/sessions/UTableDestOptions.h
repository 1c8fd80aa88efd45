// A database table as the destination of a copy item: schema and table
// options, the destination fields ("DestFields"), the table's structure and
// the writer of the run.
//
// "DestFields" holds one entry per field, joined with "|": field name,
// database type, format and NULLIF text joined with ";". Reading takes
// "Fields" when "DestFields" is empty, detects the part separator (";", else
// ",", "#" or "*"), and needs at least 3 parts per entry (3 parts: name,
// type, NULLIF). Names that the plain form cannot carry are written in the
// escaped form of TOptionListCodec. Key flags are not stored here.
#pragma once

#include <memory>
#include <string>

#include "UDBTableStruct.h"
#include "UDBWriter.h"
#include "UException.h"
#include "UDestOptions.h"
#include "UDestSchemaOptions.h"
#include "UDestTableOptions.h"
#include "USqlWriter.h"
#include "UTableDateFormatMatcher.h"

// The destination table named by the options is not in the target
// database (dropped or renamed since the session was saved): the user
// chooses the table again on the target step.
class EMissingTargetTable : public Exception {
 public:
  using Exception::Exception;
};

class TTableDestOptions : public TDestOptions {
 public:
  TTableDestOptions();
  ~TTableDestOptions() override;

  // Schema options, table options, then "DestFields".
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // Schema and table options, then the fields of "DestFields" are appended
  // to the field lists (which are not cleared first). A malformed entry
  // raises "TTableDestOptions.LoadFromFile, Parse Fields Error.".
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // The field lists (names, formats, NULLIF texts), then the schema and
  // table options.
  bool IsEqual(const TDataConvertModel& other) const override;

  // Refills the structure from the destination table (nothing without a
  // table name); a non-empty field list selects the structure's fields,
  // formats and NULLIF texts. A table the target database does not have
  // raises EMissingTargetTable "The target database has no table <name>.
  // ...".
  void PrepareConvert() override;
  // As PrepareConvert, but the table's structure read by the item's own
  // PrepareConvert a moment ago serves again when it is of the same table.
  void PreparedAgain() override;
  // The SQL-file writer when SaveToSqlFile is set, otherwise the database
  // writer of the destination database; both over the structure.
  void SelectDataWriter() override;
  // The base text, the selected fields with their kinds, and every field
  // with its database type.
  std::string GetDebugInfo() const override;

  // False exactly for "Struct Only".
  bool NeedConvertData() const override;
  // "DB: " + the destination database + ", Table: " + [schema "."] table.
  std::string GetDestDescription() const override;
  // The trimmed table name.
  std::string GetDestItemName() const override;
  void SelectAllDestFields() override;

  const std::string& DestSchema() const { return FDestSchemaOptions->DestSchema; }
  // Sets the schema in both sub-objects.
  void SetDestSchema(const std::string& schema);
  const std::string& DestTable() const { return FDestTableOptions->DestTable; }
  void SetDestTable(const std::string& table) { FDestTableOptions->DestTable = table; }
  const std::string& LoadType() const { return FDestTableOptions->LoadType; }
  void SetLoadType(const std::string& loadType) { FDestTableOptions->LoadType = loadType; }
  const std::string& UpdateKey() const { return FDestTableOptions->UpdateKey; }
  const std::string& SaveToSqlFile() const { return FDestTableOptions->SaveToSqlFile; }
  const std::string& SqlToSqlEncoding() const { return FDestTableOptions->SqlToSqlEncoding; }

  // Every field of the destination table, and its name=database type pairs.
  TStringList AllFieldNames() const;
  TStringList AllFieldDBTypes() const;
  // The table's generated columns, which are not among its fields.
  const TStringList& GeneratedFieldNames() const;

  TDBTableStruct& DestTableStruct() { return *FDestTableStruct; }
  TDestSchemaOptions& DestSchemaOptions() { return *FDestSchemaOptions; }
  TDestTableOptions& DestTableOptions() { return *FDestTableOptions; }

 private:
  // What FillStruct read of a table, kept for PreparedAgain.
  struct TFilledStruct {
    bool Valid = false;
    const TDBObjectFactory* Factory = nullptr;
    std::string Schema;
    std::string Table;
    TStringList FieldDBTypes;
    TStringList AllFieldNames;
    TStringList FieldNames;
    TStringList GeneratedFieldNames;
    TTableStruct::TFieldKindMap FieldKinds;
  };

  std::string DestFieldsText() const;
  void ReadDestFields(const std::string& text);
  // PrepareConvert; reuseFilled takes the kept structure of the same table
  // instead of reading it.
  void PrepareStruct(bool reuseFilled);
  // Raises EMissingTargetTable when the target has no table (nor view) of
  // the structure's name.
  void CheckTableExists(const TDBTableStruct& s) const;

  std::unique_ptr<TDestSchemaOptions> FDestSchemaOptions;
  std::unique_ptr<TDestTableOptions> FDestTableOptions;
  std::unique_ptr<TDBTableStruct> FDestTableStruct;
  std::unique_ptr<TTableDateFormatMatcher> FMatcher;
  // Created on first use: a blank session has no destination database yet.
  std::unique_ptr<TDBWriter> FDBWriter;
  std::unique_ptr<TSqlWriter> FSqlWriter;
  TFilledStruct FFilled;
};
