// The table destination page: the schema controller and the table
// controller on the table destination's schema and table options. A schema
// change goes to the table controller; a table change goes upwards (and
// prepares the destination: its structure is read again).
#pragma once

#include <memory>

#include "UDataConvertController.h"
#include "UDestSchemaController.h"
#include "UDestTableController.h"

class TSourceOptions;

class TTableDestController : public TDataConvertController {
 public:
  TTableDestController();
  ~TTableDestController() override;

  // The options must be a TTableDestOptions.
  void SetOptions(TDataConvertModel* options) override;
  // The source that new tables are made from (not owned); set before
  // InitUI.
  void SetSourceOptions(TSourceOptions* source) { FTable->SetSourceOptions(source); }
  void InitUIForSubControllers() override;
  // Keeps the table options' copy of the schema equal to the schema's.
  void SaveViewToOptions() override;
  void SourceChanged() { FTable->SourceChanged(); }
  // The destination table's rows in the SQL window.
  void ShowDestData();

  TDestTableController& TableController() const { return *FTable; }

 private:
  std::unique_ptr<TDestSchemaController> FSchema;
  std::unique_ptr<TDestTableController> FTable;
};
