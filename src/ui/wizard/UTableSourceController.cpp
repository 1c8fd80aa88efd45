/*
 * Sets up the table source page. The schema and table sub-controllers get their parts of the table
 * source options and their controls, and a table change saves the item name, then passes the
 * change on.
 */
#include "UTableSourceController.h"

#include "UTableSourceOptions.h"
#include "UTableSourceUIPackage.h"

TTableSourceController::TTableSourceController()
    : FSchema(std::make_unique<TSourceSchemaController>()),
      FTable(std::make_unique<TSourceTableController>()) {
  AddSubController(FSchema.get());
  AddSubController(FTable.get());
  FSchema->OnChange = [this](QObject* sender) {
    // A table that is no longer listed leaves the choice empty: Next asks
    // for one, and nothing is read from a table that is not there.
    if (FTable->SchemaChanged() && !FTable->Table().empty()) FTable->ViewChanged(sender);
  };
  FTable->OnChange = [this](QObject* sender) { TableChanged(sender); };
}

TTableSourceController::~TTableSourceController() = default;

// The base keeps the whole options first. The table controller also gets the schema options,
// because a schema change refills its table list.
void TTableSourceController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  auto& source = OptionsAs<TTableSourceOptions>();
  FSchema->SetOptions(&source.SchemaOptions());
  FTable->SetOptions(&source.TableOptions());
  FTable->SetSchemaOptions(&source.SchemaOptions());
}

void TTableSourceController::InitUIForSubControllers() {
  auto& package = PackageAs<TTableSourceUIPackage>();
  FSchema->InitUI(&package.Schema);
  FTable->InitUI(&package.Table);
}

void TTableSourceController::SaveViewToOptions() {
  auto& source = OptionsAs<TTableSourceOptions>();
  source.ItemName = source.GetSourceItemName();
}

// The name is saved before DoChange, so whatever DoChange reaches already sees the new item name.
void TTableSourceController::TableChanged(QObject* sender) {
  SaveViewToOptions();
  DoChange(sender);
}
