// The new-table command of the database tree: the create-table dialog,
// empty, for one database.
#pragma once

#include <string>

class QWidget;
class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;

class TNewTableCreator {
 public:
  explicit TNewTableCreator(QWidget* parent = nullptr) : Parent_(parent) {}

  // The database: a factory's kind, dictionary and executor (not owned)...
  void SetDBObjectFactory(TDBObjectFactory* factory);
  // ...or the same three given one by one.
  void SetDatabase(const std::string& kind, TDBDictionary* dictionary, TSqlExecutor* executor);

  // Shows the empty dialog; true when a table was created.
  bool Execute();
  // The created table's name; empty when none was created.
  const std::string& GetTableName() const { return TableName_; }

 private:
  QWidget* Parent_;
  std::string Kind_;
  TDBDictionary* Dictionary_ = nullptr;
  TSqlExecutor* Executor_ = nullptr;
  std::string TableName_;
};
