// The table-set choice on screen: the source schema (hidden for a database
// without schemas), Show Views, and one row per table of the schema with
// its "Include" box. A schema or Show Views change asks for the table list
// again (OnContainerChanged) and is reported; checking rows is not, the
// step saves them on Next.
#pragma once

#include <functional>
#include <string>

#include "UDataConvertView.h"
#include "UStringList.h"

class TDBDictionary;
class TSchemaChoiceUIPackage;

class TSchemaChoiceView : public TDataConvertView {
 public:
  // dictionary: the source's (not owned; may be null).
  TSchemaChoiceView(TSchemaChoiceUIPackage& package, TDBDictionary* dictionary);

  std::string Schema() const;
  // Selects the schema by name (ignoring case); a non-empty name that is
  // not listed shows "Source DB Schema: "<name>" not exists.".
  void SelectSchema(const std::string& name);
  bool ShowViews() const;
  void SetShowViews(bool show);

  // One checked row per name, in order.
  void SetTables(const TStringList& names);
  // Checks exactly the rows whose name is listed (exact comparison).
  void CheckOnly(const TStringList& names);
  void SelectAll(bool include);
  // The checked rows' names in grid order.
  TStringList CheckedNames() const;
  int RowCount() const;

  // No checked row: "Please select items.".
  bool Validate() override;

  // The schema or Show Views changed: the table list must be read again.
  std::function<void()> OnContainerChanged;

 private:
  TSchemaChoiceUIPackage& FPackage;
};
