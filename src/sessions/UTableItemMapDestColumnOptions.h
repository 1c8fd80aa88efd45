// The destination column of a tables-to-tables table map: the rows
// ("TableMaps": Selected;SourceName;DestName per row, rows joined with "|")
// and one field map per source table ("FieldsMaps": source name = field-map
// text, comma-delimited). Both use the escaped form of TOptionListCodec when
// a name needs it. Rows that are not selected are kept, so that a saved map
// loads back whole.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UCreateDestTableCommand.h"
#include "UDataConvertModel.h"
#include "UDestSetOptions.h"
#include "UItemMapItem.h"
#include "USourceSetOptions.h"

class TTableItemMapDestColumnOptions : public TDataConvertModel {
 public:
  using TFieldsMap = std::pair<std::string, std::string>;
  static constexpr const char* kToBeCreated = "To Be Created";

  TTableItemMapDestColumnOptions();
  ~TTableItemMapDestColumnOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // A "TableMaps" value replaces the rows; rows with fewer than 3 parts
  // raise "TTableItemMapDestColumnOptions.LoadFromFile, Parse TableMaps
  // Error."; a first part that is not a Boolean reads as not selected.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // The field maps, in order.
  bool IsEqual(const TDataConvertModel& other) const override;

  void Bind(std::vector<TItemMapItem>* items, TSourceSetOptions* sourceSet,
            TDestSetOptions* destSet);

  // The stored field map of a source table: by the table's own spelling
  // first, then without regard to case; empty when there is none.
  std::string GetFieldsMap(const std::string& sourceName) const;
  void SetFieldsMap(const std::string& sourceName, const std::string& text);
  const std::vector<TFieldsMap>& FieldsMaps() const { return FFieldsMaps; }

  // Gives source and destination the item's field map: for a table created
  // by this item all columns into all fields (format "auto detect"), stored
  // as the table's field map; otherwise the stored map, or, when there is
  // none, the automatic mapping by field name (formats "auto detect").
  virtual void ApplyFieldsMap(const std::string& sourceName);
  // The name of the table to use; creates it when it is missing.
  virtual std::string EnsureDestTable(const std::string& name);
  virtual void RunDeferredSql();
  // The last EnsureDestTable created its table from the source's own
  // definition.
  bool CreatedFromDefinition() const {
    return Created && FCreateCommand && FCreateCommand->FromDefinition();
  }
  std::string GetDestName(int index) const { return (*FItems)[size_t(index)].DestName; }

  bool Created = false;

 private:
  std::string TableMapsText() const;
  std::string FieldsMapsText() const;
  void ReadTableMaps(const std::string& text);
  void ReadFieldsMaps(std::string text);

  std::vector<TItemMapItem>* FItems = nullptr;
  TSourceSetOptions* FSourceSet = nullptr;
  TDestSetOptions* FDestSet = nullptr;
  std::vector<TFieldsMap> FFieldsMaps;
  // Made on first use: only a run creates tables.
  std::unique_ptr<TCreateDestTableCommand> FCreateCommand;
};
