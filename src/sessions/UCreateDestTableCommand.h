// Creates a missing destination table like a source table while a
// tables-to-tables session runs: CREATE TABLE at once, its indexes after the
// rows are loaded (RunDeferredSql), which is faster and keeps a unique index
// from rejecting rows before the load is done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UTableCreator.h"
#include "UTableInfo.h"

class TDBObjectFactory;
class TDBDictionary;
class TSqlExecutor;

class TCreateDestTableCommand {
 public:
  // destFactory is the destination database object factory (not owned):
  // its SQL executor runs the statements, its kind chooses the creator.
  explicit TCreateDestTableCommand(TDBObjectFactory& destFactory);
  ~TCreateDestTableCommand();

  // Creates destSchema.destTable with the columns, keys and types of the
  // source table read through sourceDictionary (not owned); returns the
  // name of the created table. Between two databases of one kind the
  // table is made from the source's own definition (TSqliteTableDefinition:
  // also a virtual table as the same virtual table), otherwise from its
  // column list. Dictionary and database errors propagate.
  std::string CreateTableLike(TDBDictionary& sourceDictionary, const std::string& sourceKind,
                              const std::string& sourceSchema, const std::string& sourceTable,
                              const std::string& destKind, const std::string& destSchema,
                              const std::string& destTable);
  // Runs the index statements of the table created last.
  void RunDeferredSql();
  // The table created last was made from the source's own definition.
  bool FromDefinition() const { return FFromDefinition; }

 private:
  std::unique_ptr<TTableCreator> FCreator;
  // The description of the table created last; the creator refers to it.
  std::unique_ptr<TTableInfo> FTableInfo;
  TSqlExecutor* FExecutor = nullptr;
  // The table created last came from the source's definition, whose
  // indexes wait here.
  bool FFromDefinition = false;
  std::vector<std::string> FDefinitionIndexes;
};
