/*
 * Makes a destination table shaped like a source table and keeps what it needs to index that table
 * later. CreateTableLike maps the source through TTableInfoMapper. It then either runs the
 * source's own CREATE TABLE or lets the table creator build the bare table, and RunDeferredSql
 * afterwards runs the matching index statements. Each CreateTableLike call replaces the state of
 * the one before, so RunDeferredSql indexes only the table created last.
 */
#include "UCreateDestTableCommand.h"

#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "USqlExecutor.h"
#include "USqliteTableDefinition.h"
#include "UStrUtils.h"
#include "UTableInfoMapper.h"

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory& destFactory)
    : FCreator(TDBObjectFactory::CreateTableCreator(destFactory.GetDBType())),
      FExecutor(&destFactory.GetSqlExecutor()) {
  FCreator->SetSqlExecutor(FExecutor);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

std::string TCreateDestTableCommand::CreateTableLike(
    TDBDictionary& sourceDictionary, const std::string& sourceKind, const std::string& sourceSchema,
    const std::string& sourceTable, const std::string& destKind, const std::string& destSchema,
    const std::string& destTable) {
  TTableInfoMapper mapper;
  mapper.SetSourceDictionary(&sourceDictionary);
  FTableInfo = mapper.Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
  // The creator keeps a pointer to the new info, which this object owns; the two resets below drop
  // any indexes queued for an earlier table.
  FCreator->SetTableInfo(FTableInfo.get());
  FDefinitionIndexes.clear();
  FFromDefinition = false;
  // Between two files of one kind the table is made from the source's own
  // definition, so that nothing of its structure is lost.
  TSqliteTableDefinition definition;
  // A schema of "" or "main", with blanks trimmed, takes the definition path. Any other schema, a
  // different kind or an unreadable definition uses the creator instead.
  const std::string schema = Trim(sourceSchema);
  if (SameText(sourceKind, destKind) && sourceDictionary.GetConnection() &&
      (schema.empty() || SameText(schema, "main")) &&
      definition.Read(*sourceDictionary.GetConnection(), sourceTable)) {
    // The same name is written as the source writes it.
    const std::string quoted =
        FTableInfo->FTableName == definition.Name() && Trim(FTableInfo->FSchemaName).empty()
            ? definition.NameAsWritten()
            : FCreator->GetDBHelper().GetQualifiedName(FTableInfo->FSchemaName,
                                                       FTableInfo->FTableName);
    FExecutor->Execute(definition.CreateTableSql(quoted));
    TStringList used;
    used.Add(FTableInfo->FTableName);
    FDefinitionIndexes = definition.CreateIndexSqls(quoted, *FCreator, used);
    FFromDefinition = true;
    return FTableInfo->FTableName;
  }
  FCreator->CreateTableOnly();
  return FTableInfo->FTableName;
}

void TCreateDestTableCommand::RunDeferredSql() {
  // Nothing happens before the first CreateTableLike.
  if (!FTableInfo) return;
  if (!FFromDefinition) {
    FCreator->CreateIndexes();
    return;
  }
  for (const std::string& sql : FDefinitionIndexes) FExecutor->Execute(sql);
}
