#include "UCreateDestTableCommand.h"

#include "UDBObjectFactory.h"
#include "UTableInfoMapper.h"

TCreateDestTableCommand::TCreateDestTableCommand(TDBObjectFactory& destFactory)
    : FCreator(TDBObjectFactory::CreateTableCreator(destFactory.GetDBType())) {
  FCreator->SetSqlExecutor(&destFactory.GetSqlExecutor());
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

std::string TCreateDestTableCommand::CreateTableLike(
    TDBDictionary& sourceDictionary, const std::string& sourceKind, const std::string& sourceSchema,
    const std::string& sourceTable, const std::string& destKind, const std::string& destSchema,
    const std::string& destTable) {
  TTableInfoMapper mapper;
  mapper.SetSourceDictionary(&sourceDictionary);
  FTableInfo = mapper.Map(sourceKind, sourceSchema, sourceTable, destKind, destSchema, destTable);
  FCreator->SetTableInfo(FTableInfo.get());
  FCreator->CreateTableOnly();
  return FTableInfo->FTableName;
}

void TCreateDestTableCommand::RunDeferredSql() {
  if (FTableInfo) FCreator->CreateIndexes();
}
