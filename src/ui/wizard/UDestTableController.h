// Moves "DestTable", "LoadType", "UpdateKey", "IncrementalColumn",
// "DeleteMissing" and "AllowMassDelete" between the destination table
// options and the target step's controls.
#pragma once

#include <string>
#include <vector>

#include "UDataConvertController.h"

class TDestTableView;
class TSourceOptions;

class TDestTableController : public TDataConvertController {
 public:
  void CreateView() override;
  // The three combo texts, untrimmed.
  void SaveViewToOptions() override;
  // Schema, table, load type, update key in this order, each selected by
  // name ignoring case; events off.
  void LoadOptionsToView() override;

  // The source the "Create New Table" dialog starts from (not owned).
  void SetSourceOptions(TSourceOptions* source) { FSource = source; }
  void SchemaChanged(const std::string& schema);
  // Selects the table named like the source item (ignoring case), or none,
  // when the source item got another name than the one followed last (or
  // loaded): a source change that keeps the item (a refresh, Show Views)
  // leaves a table chosen by hand as it is.
  void SourceChanged();
  TDestTableView& TableView() const;

 private:
  // The source's columns, offered as incremental columns.
  std::vector<std::string> SourceColumns() const;

  TSourceOptions* FSource = nullptr;
  std::string FFollowedItem;
};
