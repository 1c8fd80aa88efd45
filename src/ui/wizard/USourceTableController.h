// Moves the source table ("SourceTable") between the source table options
// and the table combo. The list comes from the schema options (the
// schema's tables, and its views when they are shown); the table options'
// copies of the schema and the views switch follow them on save.
#pragma once

#include <string>

#include "UDataConvertController.h"

class TSourceSchemaOptions;
class TSourceTableView;

class TSourceTableController : public TDataConvertController {
 public:
  // The options the list and the copies come from (not owned).
  void SetSchemaOptions(TSourceSchemaOptions* schema) { FSchema = schema; }

  void CreateView() override;
  void SaveViewToOptions() override;
  // The list, then the stored table (events off).
  void LoadOptionsToView() override;
  // Whether the combo shows another table than the options (a typed name).
  bool HasUnsavedInput() const override;

  // The schema or the views switch changed: the list is refilled; answers
  // whether the table shown changed with it (it was not listed any more).
  bool SchemaChanged();
  std::string Table() const;
  TSourceTableView& TableView() const;

 private:
  void FillTables();
  TSourceSchemaOptions* FSchema = nullptr;
};
