/*
 * Joins a schema controller and a table controller over the two parts of a table destination's
 * options. A schema change reaches the table controller as the new schema name, and a table change
 * goes out through DoChange. ShowDestData opens a query window on the destination table, but only
 * when a target factory is set.
 */
#include "UTableDestController.h"

#include "UDBDictionary.h"
#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UTableDestOptions.h"
#include "UTableDestUIPackage.h"
#include "UViewDataForm.h"

TTableDestController::TTableDestController()
    : FSchema(std::make_unique<TDestSchemaController>()),
      FTable(std::make_unique<TDestTableController>()) {
  AddSubController(FSchema.get());
  AddSubController(FTable.get());
  // The schema's sender is dropped; the table controller gets only the schema name.
  FSchema->OnChange = [this](QObject*) { FTable->SchemaChanged(FSchema->Schema()); };
  FTable->OnChange = [this](QObject* sender) { DoChange(sender); };
}

TTableDestController::~TTableDestController() = default;

void TTableDestController::SetOptions(TDataConvertModel* options) {
  TDataConvertController::SetOptions(options);
  auto& dest = OptionsAs<TTableDestOptions>();
  // Each sub-controller gets its own part of the same destination options.
  FSchema->SetOptions(&dest.DestSchemaOptions());
  FTable->SetOptions(&dest.DestTableOptions());
}

void TTableDestController::InitUIForSubControllers() {
  auto& package = PackageAs<TTableDestUIPackage>();
  FSchema->InitUI(&package.Schema);
  FTable->InitUI(&package.Table);
}

void TTableDestController::SaveViewToOptions() {
  auto& dest = OptionsAs<TTableDestOptions>();
  // The schema is taken from the schema options, not from the view.
  dest.SetDestSchema(dest.DestSchemaOptions().DestSchema);
}

void TTableDestController::ShowDestData() {
  // Without a target factory, nothing is shown.
  if (!TargetDBObjectFactory) return;
  auto& dest = OptionsAs<TTableDestOptions>();
  TDBDictionary& dictionary = TargetDBObjectFactory->GetDBDictionary();
  TViewDataForm form;
  form.setWindowTitle("Query");
  form.BindFactory(*TargetDBObjectFactory);
  // GetQualifiedName builds the table's name from the destination's schema and table, in the
  // dictionary's form.
  form.ShowData("select * from " +
                dictionary.GetQualifiedName(dest.DestSchema(), dest.DestTable()));
}
