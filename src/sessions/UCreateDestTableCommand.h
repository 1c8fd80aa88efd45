// Creates a missing destination table like a source table while a
// tables-to-tables session runs: CREATE TABLE at once, its indexes after the
// rows are loaded (RunDeferredSql), which is faster and keeps a unique index
// from rejecting rows before the load is done.
#pragma once

#include <memory>
#include <string>

#include "UTableCreator.h"
#include "UTableInfo.h"

class TDBObjectFactory;
class TDBDictionary;

class TCreateDestTableCommand {
 public:
  // destFactory is the destination database object factory (not owned):
  // its SQL executor runs the statements, its kind chooses the creator.
  explicit TCreateDestTableCommand(TDBObjectFactory& destFactory);
  ~TCreateDestTableCommand();

  // Creates destSchema.destTable with the columns, keys and types of the
  // source table read through sourceDictionary (not owned); returns the
  // name of the created table. Dictionary and database errors propagate.
  std::string CreateTableLike(TDBDictionary& sourceDictionary, const std::string& sourceKind,
                              const std::string& sourceSchema, const std::string& sourceTable,
                              const std::string& destKind, const std::string& destSchema,
                              const std::string& destTable);
  // Runs the index statements of the table created last.
  void RunDeferredSql();

 private:
  std::unique_ptr<TTableCreator> FCreator;
  // The description of the table created last; the creator refers to it.
  std::unique_ptr<TTableInfo> FTableInfo;
};
