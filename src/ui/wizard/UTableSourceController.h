// The table source page: the schema controller and the table controller on
// the table source's schema and table options.
//
// A schema or Show Views change refills the table list; it goes upwards
// only when the table shown changed with it, so the sample, the field grid
// and the destination choice stay as they were when the same table is
// still chosen. A table change names the source item after the table,
// prepares the source (its sample is read, at most the sample's rows) and
// goes upwards.
#pragma once

#include <memory>

#include "UDataConvertController.h"
#include "USourceSchemaController.h"
#include "USourceTableController.h"

class TTableSourceController : public TDataConvertController {
 public:
  TTableSourceController();
  ~TTableSourceController() override;

  // The options must be a TTableSourceOptions.
  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;
  // The item name follows the table (the sub-controllers saved first).
  void SaveViewToOptions() override;

  TSourceSchemaController& SchemaController() const { return *FSchema; }
  TSourceTableController& TableController() const { return *FTable; }

 private:
  void TableChanged(QObject* sender);

  std::unique_ptr<TSourceSchemaController> FSchema;
  std::unique_ptr<TSourceTableController> FTable;
};
