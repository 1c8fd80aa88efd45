/*
 * Runs the create-table command, with no table name given, against one database. The setters store
 * the database's kind, dictionary and executor, and each Execute builds its own command, helper
 * and table creator from them.
 */
#include "UNewTableCreator.h"

#include <memory>

#include "UCreateTableCommand.h"
#include "UDBObjectFactory.h"
#include "UTableCreateHelper.h"
#include "UTableCreator.h"

void TNewTableCreator::SetDBObjectFactory(TDBObjectFactory* factory) {
  SetDatabase(factory->GetDBType(), &factory->GetDBDictionary(), &factory->GetSqlExecutor());
}

void TNewTableCreator::SetDatabase(const std::string& kind, TDBDictionary* dictionary,
                                   TSqlExecutor* executor) {
  Kind_ = kind;
  Dictionary_ = dictionary;
  Executor_ = executor;
}

bool TNewTableCreator::Execute() {
  // Cleared first, so a cancelled or failed run leaves an empty name rather than the previous
  // table's.
  TableName_.clear();
  TCreateTableCommand command(Parent_);
  TTableCreateHelper helper;
  std::unique_ptr<TTableCreator> creator = TDBObjectFactory::CreateTableCreator(Kind_);
  creator->SetSqlExecutor(Executor_);
  command.SetDictionary(Dictionary_);
  command.SetCreateHelper(&helper);
  command.SetTableCreator(creator.get());
  helper.SetTableName("");
  bool created = command.ExecuteFromFieldList();
  if (created) TableName_ = command.GetTableName();
  return created;
}
