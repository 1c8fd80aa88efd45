/*
 * Chooses a set of source tables from one schema. The schema and the ordered table names are two
 * owned option objects that are saved, loaded and compared together. ConfigSourceForItem turns
 * each selected name into a table source.
 */
#include "USchemaChoiceOptions.h"

#include "UDBDictionary.h"
#include "USessionDB.h"
#include "UTableSourceOptions.h"

TSchemaChoiceOptions::TSchemaChoiceOptions()
    : FSchemaOptions(std::make_unique<TSourceSchemaOptions>()),
      FItemsOptions(std::make_unique<TSourceItemsOptions>()) {}

TSchemaChoiceOptions::~TSchemaChoiceOptions() = default;

void TSchemaChoiceOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FSchemaOptions->SaveToFile(fileName, section);
  FItemsOptions->SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FSchemaOptions->LoadFromFile(fileName, section);
  FItemsOptions->LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TSchemaChoiceOptions>(other);
  return FSchemaOptions->IsEqual(*o.FSchemaOptions) && FItemsOptions->IsEqual(*o.FItemsOptions);
}

std::string TSchemaChoiceOptions::FirstItemName() const {
  // Empty string when nothing is selected.
  return ItemCount() > 0 ? ItemNames()[0] : std::string();
}

void TSchemaChoiceOptions::ConfigSourceForItem(TSourceOptions& source, int index) {
  auto* table = TRttiUtil::CheckedCast<TTableSourceOptions>(&source);
  table->SetSchemaName(FSchemaOptions->SchemaName);
  // index must lie in 0..ItemCount()-1. The table name and the item name both get the same
  // selected name.
  table->SetTableName(ItemNames()[index]);
  table->ItemName = ItemNames()[index];
}

void TSchemaChoiceOptions::ApplyContainerTo(TSourceOptions& source) {
  // Only the schema is applied; the source's table name stays as it is.
  TRttiUtil::CheckedCast<TTableSourceOptions>(&source)->SetSchemaName(FSchemaOptions->SchemaName);
}

int TSchemaChoiceOptions::IndexOfItem(const std::string& name) const {
  return ItemNames().IndexOf(name);
}

std::string TSchemaChoiceOptions::GetContainerName() const {
  if (!FSchemaOptions->SchemaName.empty()) return FSchemaOptions->SchemaName;
  // Without a schema, the connected source database's name is used, or an empty string when there
  // is no connection.
  TDBDictionary* d = TSessionDB::SourceDictionaryIfConnected();
  return d ? d->GetDatabaseName() : std::string();
}
