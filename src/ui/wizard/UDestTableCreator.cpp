/*
 * Opens the create-table dialog against the logged-on target and records the created table's name.
 * A table source, when a source database factory exists, is mapped through TTableInfoMapper. Any
 * other source has its structure refreshed and its field kinds mapped through TTableCreateHelper.
 * Without a target factory it throws before opening anything.
 */
#include "UDestTableCreator.h"

#include "UCreateTableCommand.h"
#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UTableCreateHelper.h"
#include "UTableCreator.h"
#include "UTableInfo.h"
#include "UTableInfoMapper.h"
#include "UTableSourceOptions.h"

bool TDestTableCreator::Execute(QWidget* parent) {
  // Cleared first so a cancelled run leaves no name from an earlier one.
  FCreated.clear();
  if (!TargetDBObjectFactory) throw Exception("Please log on to the target database first.");
  TDBObjectFactory& target = *TargetDBObjectFactory;
  std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(target.GetDBType());
  creator->SetSqlExecutor(&target.GetSqlExecutor());
  TCreateTableCommand command(parent);
  command.SetDictionary(&target.GetDBDictionary());
  command.SetTableCreator(creator.get());
  bool created = false;
  // Both conditions are needed: without a source factory even a table source takes the field-list
  // path below.
  if (auto* table = dynamic_cast<TTableSourceOptions*>(FSource); table && SourceDBObjectFactory) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(&SourceDBObjectFactory->GetDBDictionary());
    const std::unique_ptr<TTableInfo> info =
        mapper.Map(SourceDBObjectFactory->GetDBType(), table->GetSchemaName(),
                   table->GetTableName(), target.GetDBType(), FDestSchema, table->ItemName);
    created = command.ExecuteFromTableInfo(*info);
  } else {
    TTableCreateHelper helper;
    helper.SetSchemaName(FDestSchema);
    helper.SetTableName(FSource ? FSource->ItemName : std::string());
    if (FSource) {
      // The structure is prepared and refreshed before its field kind names are read.
      FSource->PrepareConvert();
      FSource->RefreshTableStruct();
      helper.MapFieldKinds(*FSource->TableStruct().GetFieldKindNames(), target.GetDBType());
    }
    command.SetCreateHelper(&helper);
    created = command.ExecuteFromFieldList();
  }
  if (created) FCreated = command.GetTableName();
  return created;
}
