// Moves "DestTable", "LoadType" and "UpdateKey" between the destination
// table options and the table, load type and update-key combos.
#pragma once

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
  void SourceChanged();
  TDestTableView& TableView() const;

 private:
  TSourceOptions* FSource = nullptr;
};
