// "Create New Table" of the target step: the create-table dialog opens
// pre-filled from the source — a table source's structure mapped to the
// destination kind, or a query's columns with their types mapped — under
// the source's item name, in the destination schema.
#pragma once

#include <string>

class QWidget;
class TSourceOptions;

class TDestTableCreator {
 public:
  // Not owned.
  void SetSourceOptions(TSourceOptions* source) { FSource = source; }
  void SetDestSchema(const std::string& schema) { FDestSchema = schema; }

  // Shows the dialog modally; true when the user created a table.
  bool Execute(QWidget* parent);
  // The created table's name; empty when none was created.
  const std::string& CreatedTableName() const { return FCreated; }

 private:
  TSourceOptions* FSource = nullptr;
  std::string FDestSchema;
  std::string FCreated;
};
