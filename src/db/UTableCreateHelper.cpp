/*
 * Builds the column list of a table to create from a query: each name=field-kind entry becomes
 * name=type text through a field-kind type map switched to the target kind, with the input and the
 * result written to the debug log.
 */
#include "UTableCreateHelper.h"

#include "ULog.h"

TTableCreateHelper::TTableCreateHelper() : TypeMap_(std::make_unique<TFieldKindTypeMap>()) {}

TTableCreateHelper::~TTableCreateHelper() = default;

void TTableCreateHelper::MapFieldKinds(const TStringList& fieldKinds,
                                       const std::string& targetKind) {
  TypeMap_->SelectKind(targetKind);
  auto& log = TLog::GlobalLogger();
  log.Debug("Source DB Type: Query");
  log.Debug(fieldKinds.Text());
  log.Debug("Dest DB Type: " + targetKind);
  for (int i = 0; i < fieldKinds.Count(); ++i)
    FieldList_.SetValue(fieldKinds.Names(i), TypeMap_->LookupType(fieldKinds.ValueFromIndex(i)));
  log.Debug(FieldList_.Text());
}
