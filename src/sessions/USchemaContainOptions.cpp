/*
 * Holds the destination schema of a tables-to-tables copy and the settings applied to each
 * destination table. The schema and batch options are owned objects that are saved, loaded and
 * compared together. FExistingTables is a snapshot of the schema's tables taken by PrepareConvert,
 * which the constructor calls once. TableMissing answers from that snapshot, while TableMissingNow
 * asks the dictionary on every call.
 */
#include "USchemaContainOptions.h"

#include "UDBDictionary.h"
#include "USessionDB.h"
#include "UTableDestOptions.h"

TSchemaContainOptions::TSchemaContainOptions()
    : FDestSchemaOptions(std::make_unique<TDestSchemaOptions>()),
      FBatchOptions(std::make_unique<TDestBatchDBOptions>()) {
  // Fills the snapshot at once, so TableMissing gives answers before any later PrepareConvert.
  PrepareConvert();
}

TSchemaContainOptions::~TSchemaContainOptions() = default;

void TSchemaContainOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FDestSchemaOptions->SaveToFile(fileName, section);
  FBatchOptions->SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FDestSchemaOptions->LoadFromFile(fileName, section);
  // Loading can change DestSchema without re-reading the existing tables; only PrepareConvert
  // refreshes the snapshot.
  FBatchOptions->LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TSchemaContainOptions>(other);
  return FDestSchemaOptions->IsEqual(*o.FDestSchemaOptions) &&
         FBatchOptions->IsEqual(*o.FBatchOptions);
}

void TSchemaContainOptions::PrepareConvert() {
  // Cleared first so that without a connected target the list stays empty and TableMissing reports
  // every name as missing.
  FExistingTables.Clear();
  if (TDBDictionary* d = TSessionDB::TargetDictionaryIfConnected())
    FExistingTables = *d->GetTables(FDestSchemaOptions->DestSchema);
}

std::string TSchemaContainOptions::SafeItemName(const std::string& name) const { return name; }

bool TSchemaContainOptions::TableMissing(const std::string& name) const {
  return FExistingTables.IndexOf(name) < 0;
}

bool TSchemaContainOptions::TableMissingNow(const std::string& name) {
  TDBDictionary* d = TSessionDB::TargetDictionaryIfConnected();
  return !d || !d->TableExists(FDestSchemaOptions->DestSchema, name);
}

void TSchemaContainOptions::ConfigDestForItem(TDestOptions& dest, const std::string& table) {
  auto* t = TRttiUtil::CheckedCast<TTableDestOptions>(&dest);
  t->SetDestSchema(FDestSchemaOptions->DestSchema);
  t->SetDestTable(table);
  t->SetLoadType(FBatchOptions->LoadType);
  TDestTableOptions& options = t->DestTableOptions();
  // The incremental column is looked up per table, while the integer-key flag is the same for
  // every table.
  options.IncrementalColumn = FBatchOptions->IncrementalColumnOf(table);
  options.IncrementalIntegerKey = FBatchOptions->IncrementalIntegerKey;
  // Fields are cleared before the destination's own PrepareConvert runs with the new schema, table
  // and load type.
  t->ClearFields();
  t->PrepareConvert();
}

std::string TSchemaContainOptions::GetContainerName() const {
  if (!FDestSchemaOptions->DestSchema.empty()) return FDestSchemaOptions->DestSchema;
  TDBDictionary* d = TSessionDB::TargetDictionaryIfConnected();
  return d ? d->GetDatabaseName() : std::string();
}
