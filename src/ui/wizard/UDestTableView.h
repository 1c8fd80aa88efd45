// The destination table, its load type and update key. The update-key
// list holds the table's single-column unique keys, then its other fields;
// it shows for Update and Upsert, and for deleting rows gone from the
// source (the key they are found by). The incremental column lists the
// source's columns; empty: every row.
#pragma once

#include <string>
#include <vector>

#include "UDataConvertView.h"
#include "UDestTableCreator.h"
#include "UDestTableUIPackage.h"

class TDBDictionary;

class TDestTableView : public TDataConvertView {
 public:
  // dictionary: the destination's (not owned). The table list shows the
  // tables of the dictionary's default schema.
  TDestTableView(TDestTableUIPackage& package, TDBDictionary* dictionary);

  const std::string& Schema() const { return FSchema; }
  // Takes another schema: the list is refilled and the table reselected.
  void SchemaChanged(const std::string& schema);
  // Replaces the table list with the schema's tables.
  void FillTables();
  // Selects by name ignoring case (an unknown name selects nothing) and
  // refills the update keys.
  void SelectTable(const std::string& name);
  std::string Table() const;
  void SelectLoadType(const std::string& name);
  std::string LoadType() const;
  void SelectUpdateKey(const std::string& name);
  std::string UpdateKey() const;
  // The source columns the incremental combo offers (the text typed or
  // selected stays).
  void SetIncrementalColumns(const std::vector<std::string>& columns);
  void SelectIncrementalColumn(const std::string& name);
  std::string IncrementalColumn() const;
  void SetDeleteMissing(bool on, bool allowMassDelete);
  bool DeleteMissing() const;
  bool AllowMassDelete() const;
  // Selects the table named like the source item (ignoring case), or none;
  // reports a change only when a table is selected.
  void SourceChanged(const std::string& itemName);

  // "select table name", "select load type", "select update key"; an
  // incremental column needs Append or Upsert, a delete of rows gone from
  // the source a load type that keeps rows and a key.
  bool Validate() override;

  TDestTableCreator& Creator() { return FCreator; }

 private:
  void FillUpdateKeys();
  void ShowUpdateKey();
  void Refresh();
  void NewTable();

  TDestTableUIPackage& FPackage;
  TDBDictionary* FDictionary;
  std::string FSchema;
  TDestTableCreator FCreator;
};
