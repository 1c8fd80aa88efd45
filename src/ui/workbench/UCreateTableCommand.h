// Prepares the create-table dialog for a new table — from a table
// description, or from a list of fields — shows it and reports whether a
// table was created.
#pragma once

#include <memory>
#include <string>

#include "UStringList.h"

class QWidget;
class TCreateTableDlg;
class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

class TCreateTableCommand {
 public:
  explicit TCreateTableCommand(QWidget* parent = nullptr);
  ~TCreateTableCommand();
  TCreateTableCommand(const TCreateTableCommand&) = delete;
  TCreateTableCommand& operator=(const TCreateTableCommand&) = delete;

  // None owned.
  void SetDictionary(TDBDictionary* dictionary) { Dictionary_ = dictionary; }
  void SetTableCreator(TTableCreator* creator);
  void SetCreateHelper(TTableCreateHelper* helper) { Helper_ = helper; }

  // Fills the dialog from the description and shows it modally.
  bool ExecuteFromTableInfo(const TTableInfo& info);
  // Fills the dialog from the holder's typed fields, else from its bare
  // names, and shows it modally.
  bool ExecuteFromFieldList();
  // The text of the table-name box: the created table's name.
  std::string GetTableName() const;

  TCreateTableDlg& Dialog() const { return *Dialog_; }

  // name=type entries for bare names: an empty name becomes "Field_" + its
  // position; a repeated name gets "_" + the smallest number from 2 that
  // makes it new; every entry gets defaultType.
  static TStringList FieldsFromNames(const TStringList& names, const std::string& defaultType);

 private:
  std::unique_ptr<TCreateTableDlg> Dialog_;
  TStringList Fields_;
  TDBDictionary* Dictionary_ = nullptr;
  TTableCreator* Creator_ = nullptr;
  TTableCreateHelper* Helper_ = nullptr;
};
