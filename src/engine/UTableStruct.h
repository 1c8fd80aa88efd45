// The shape of one side of a copy: the field names in use, each field's
// kind and database type name, and for a destination the per-field date
// formats and null texts, the load type, the update key, schema and table.
// It owns the date-format parser of its database kind and turns source
// sample rows into date formats, number columns and field kinds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UFieldTypes.h"
#include "UObject.h"
#include "UStrUtils.h"
#include "UStringList.h"

class TDateFormatParser;

class TTableStruct : public TObject {
 public:
  struct TNameLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return CompareText(a, b) < 0;
    }
  };
  // Field name to field kind; names compared without regard to case.
  using TFieldKindMap = std::map<std::string, TFieldType, TNameLess>;
  // Sample rows: each row the source's value texts in source column order;
  // the column count is the first row's.
  using TSampleRows = std::vector<TStringList>;

  TTableStruct();
  ~TTableStruct() override;

  // Empties schema, table, update key, every list and the kind dictionary;
  // the load type becomes "Replace". The database kind and parser stay.
  void Clear();
  const std::string& DBType() const { return FDBType; }
  // A new kind replaces the parser by the kind's parser (the base parser for
  // an empty kind).
  void SetDBType(const std::string& kind);
  TDateFormatParser& DateFormatParser() const { return *FDateFormatParser; }

  // Field name = date format ("auto detect", a format name or "detect per
  // record").
  TStringList& DateFormats() { return FDateFormats; }
  const TStringList& DateFormats() const { return FDateFormats; }
  // Field name = text that stands for NULL (compared in upper case).
  TStringList& NullValues() { return FNullValues; }
  const TStringList& NullValues() const { return FNullValues; }
  // Fields that the SQL-file sampling found to hold numbers only.
  TStringList& NumberFields() { return FNumberFields; }
  const TStringList& NumberFields() const { return FNumberFields; }
  TStringList& AllFieldNames() { return FAllFieldNames; }
  const TStringList& AllFieldNames() const { return FAllFieldNames; }
  // Field name = database type name, from the data dictionary.
  TStringList& FieldDBTypes() { return FFieldDBTypes; }
  const TStringList& FieldDBTypes() const { return FFieldDBTypes; }
  TFieldKindMap& FieldKinds() { return FFieldKinds; }
  const TFieldKindMap& FieldKinds() const { return FFieldKinds; }
  // Enters a field's kind; a name already entered raises "Duplicates not
  // allowed: " + name.
  void AddFieldKind(const std::string& name, TFieldType kind);
  // The kind of a field; raises "Item not found: " + name for a name
  // without a kind.
  TFieldType GetFieldKind(std::string_view name) const;
  // The kind of a field, or ftUnknown.
  TFieldType FindFieldKind(std::string_view name) const;

  // The field names in use, in order: field i of a writer is name i.
  const TStringList& FieldNames() const { return FFieldNames; }
  void SetFieldNames(const TStringList& names) { FFieldNames = names; }
  TStringList& MutableFieldNames() { return FFieldNames; }

  const std::string& SchemaName() const { return FSchemaName; }
  void SetSchemaName(std::string name) { FSchemaName = std::move(name); }
  const std::string& TableName() const { return FTableName; }
  void SetTableName(std::string name) { FTableName = std::move(name); }
  // "Append", "Replace", "Update" or "Upsert".
  const std::string& LoadType() const { return FLoadType; }
  void SetLoadType(std::string loadType) { FLoadType = std::move(loadType); }
  const std::string& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(std::string key) { FUpdateKey = std::move(key); }

  // Field name = kind name (ftString ...) for every name in use.
  std::unique_ptr<TStringList> GetFieldKindNames() const;
  // The field's kind is a date-and-time kind; raises for an unknown name.
  bool IsDateField(std::string_view name) const;
  // Some date format is "auto detect".
  bool HasAutoDetect() const;

  // Replaces every "auto detect" date format by the format detected from
  // the sample column that fills the field (field i from column i), and
  // notes each column whose day and month order only the regional
  // settings could tell (SampleNotes).
  void ReadSourceSample(const TSampleRows& rows);
  // The positions among the field names of the fields ReadSourceSample
  // weighs (those of "auto detect").
  std::vector<int> AutoDetectPositions() const;
  // Lines for the log from the last ReadSourceSample: one per date field
  // read in the regional date order, naming the field, the order taken and
  // how to choose the other.
  const std::vector<std::string>& SampleNotes() const { return FSampleNotes; }
  // The line of SampleNotes for one field.
  static std::string RegionalOrderNote(const std::string& field, const std::string& format,
                                       const std::string& other);
  // The SQL-file writer's sampling: date formats of the columns that hold
  // dates, and the columns that hold only numbers.
  void ReadSourceSampleForNToN(const TSampleRows& rows);
  // File sources: a field kind per field from its sample column.
  void ReadSourceSampleForFieldTypes(const TSampleRows& rows);

 protected:
  std::string FDBType;
  TStringList FDateFormats;
  TStringList FNullValues;
  TStringList FNumberFields;
  TStringList FAllFieldNames;
  TStringList FFieldDBTypes;
  TFieldKindMap FFieldKinds;
  TStringList FFieldNames;
  std::unique_ptr<TDateFormatParser> FDateFormatParser;
  std::string FSchemaName;
  std::string FTableName;
  std::string FLoadType = "Replace";
  std::string FUpdateKey;
  std::vector<std::string> FSampleNotes;
};
