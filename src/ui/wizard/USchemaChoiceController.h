// The table-set choice of a session: the schema, Show Views and the chosen
// tables of a TSchemaChoiceOptions. A new choice lists every table of the
// schema, all checked; a loaded one checks exactly its stored names (a
// stored name no longer in the schema is not shown, and saving drops it).
#pragma once

#include "UDataConvertController.h"

class TSchemaChoiceView;

class TSchemaChoiceController : public TDataConvertController {
 public:
  void CreateView() override;
  // Schema, Show Views and the checked names in grid order.
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;

  TSchemaChoiceView& ChoiceView() const;

 private:
  // The schema's tables (and views) read again into the list, all checked.
  void FillTables();
};
