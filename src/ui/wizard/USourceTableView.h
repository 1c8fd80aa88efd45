// The source table combo: the schema's tables (and views when they are
// shown). A table chosen from the list reports a change; a typed name
// reaches the options when the step is left.
#pragma once

#include <string>

#include "UDataConvertView.h"
#include "USourceTableUIPackage.h"
#include "UStringList.h"

class TSourceTableView : public TDataConvertView {
 public:
  explicit TSourceTableView(TSourceTableUIPackage& package);

  // Replaces the list; the table shown before stays selected when it is
  // still listed (ignoring case), otherwise none is. Reports nothing.
  void SetTables(const TStringList& tables);
  // Selects by name ignoring case; a non-empty name that is not listed
  // shows "The source database has no table <name>. Choose another table
  // on the source step." and selects none.
  void SelectTable(const std::string& name);
  std::string Table() const;

  // An empty table text: "choice or input table name".
  bool Validate() override;

 private:
  TSourceTableUIPackage& FPackage;
};
