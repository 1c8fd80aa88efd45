// The item map of a tables-to-tables session: the table map's rows, shared
// with its source and destination column objects. A run takes the selected
// rows in an order that fills the tables a foreign key refers to before the
// tables that refer to them (TForeignKeyOrder), otherwise in the map's
// order; the rows themselves, and so the session file, keep theirs. Each
// item's destination table is found or created, and its field map applied.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "UItemMapItem.h"
#include "UItemMapOptions.h"
#include "UTableItemMapDestColumnOptions.h"
#include "UTableItemMapSourceColumnOptions.h"

class TNToNItemMapOptions : public TItemMapOptions {
 public:
  TNToNItemMapOptions();
  ~TNToNItemMapOptions() override;

  // The source column first, then the destination column.
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Rows pairwise in order, and the destination columns.
  bool IsEqual(const TDataConvertModel& other) const override;

  void SetSourceSet(TSourceSetOptions* sourceSet) override;
  void SetDestSet(TDestSetOptions* destSet) override;
  // The number of selected rows.
  int ItemCount() const override;
  // Run item index; item 0 starts a run and fixes the run's order.
  bool ConfigItem(int index) override;
  // Creates the indexes of a table this item created.
  void AfterConvertItem(int index) override;
  std::string ConfiguredDestName() const override { return FConfiguredDest; }
  // With "CopyViewsAndTriggers" on and every table of the run created from
  // its source's own definition: the source's views and triggers whose
  // tables were all copied are made in the target (TSchemaObjectCopier).
  std::vector<std::string> AfterConvertAll(const TConvertMiscOptions& misc) override;

  // The row of the index-th selected row; raises
  // "TNToNItemMapOptions.GetOriginIndex(" + index + ")" when there is none.
  int GetOriginIndex(int index) const;

  std::vector<TItemMapItem> Items;
  TTableItemMapSourceColumnOptions& SourceColumnOptions() { return *FSourceColumnOptions; }
  TTableItemMapDestColumnOptions& DestColumnOptions() { return *FDestColumnOptions; }

 private:
  void Rebind();
  // The rows of the selected items in the order a run takes them: by the
  // foreign keys of the source tables and of the destination tables that
  // exist; in the map's order when they cannot be read.
  std::vector<int> RunOrder() const;

  std::unique_ptr<TTableItemMapSourceColumnOptions> FSourceColumnOptions;
  std::unique_ptr<TTableItemMapDestColumnOptions> FDestColumnOptions;
  // The tables of this run created from their source's definition, as
  // source name and target name.
  std::vector<std::pair<std::string, std::string>> FCreatedTables;
  // RunOrder, fixed by the run's first item, with the count of selected
  // items then and where each source name first stands among the chosen
  // items (its name in lower case): a run of thousands of tables looks
  // neither up anew per item.
  std::vector<int> FRunOrder;
  int FRunSelected = 0;
  std::unordered_map<std::string, int> FRunChosen;
  std::string FConfiguredDest;
};
