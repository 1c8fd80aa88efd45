/*
 * Owns a create-table dialog and feeds it the dictionary, creator and helper given through its
 * setters. Each Execute call fills the dialog, shows it modally and returns whether it reports a
 * created table.
 */
#include "UCreateTableCommand.h"

#include "UCreateTableDlg.h"
#include "UTableCreateHelper.h"
#include "UTableCreator.h"
#include "UTableInfo.h"

TCreateTableCommand::TCreateTableCommand(QWidget* parent)
    : Dialog_(std::make_unique<TCreateTableDlg>(parent)) {}

TCreateTableCommand::~TCreateTableCommand() = default;

void TCreateTableCommand::SetTableCreator(TTableCreator* creator) {
  Creator_ = creator;
  // The dialog takes the creator too, for its type list and optional columns.
  Dialog_->SetTableCreator(creator);
}

TStringList TCreateTableCommand::FieldsFromNames(const TStringList& names,
                                                 const std::string& defaultType) {
  TStringList fields;
  TStringList placed;
  for (int i = 0; i < names.Count(); ++i) {
    // For example, names "", a, a, a give Field_0, a, a_2, a_3.
    std::string name = names[i].empty() ? "Field_" + std::to_string(i) : names[i];
    if (placed.IndexOf(name) >= 0) {
      int n = 2;
      while (placed.IndexOf(name + "_" + std::to_string(n)) >= 0) ++n;
      name += "_" + std::to_string(n);
    }
    placed.Add(name);
    fields.Add(name + "=" + defaultType);
  }
  return fields;
}

bool TCreateTableCommand::ExecuteFromTableInfo(const TTableInfo& info) {
  Dialog_->SetSchemas(Dictionary_);
  Dialog_->FillFromTableInfo(info);
  Dialog_->exec();
  return Dialog_->Created();
}

bool TCreateTableCommand::ExecuteFromFieldList() {
  Dialog_->SetSchemas(Dictionary_);
  Dialog_->SetTableName(Helper_ ? Helper_->GetTableName() : std::string());
  // Without a helper or with empty lists, the dialog gets an empty field list.
  Fields_.Clear();
  if (Helper_ && Helper_->GetFieldList().Count() > 0)
    Fields_ = Helper_->GetFieldList();
  else if (Helper_ && Helper_->GetFieldNames().Count() > 0)
    Fields_ = FieldsFromNames(Helper_->GetFieldNames(),
                              Creator_ ? Creator_->GetDefaultFieldType() : std::string());
  Dialog_->SetFields(Fields_);
  Dialog_->FillFromFieldList();
  Dialog_->exec();
  return Dialog_->Created();
}

std::string TCreateTableCommand::GetTableName() const { return Dialog_->TableName(); }
