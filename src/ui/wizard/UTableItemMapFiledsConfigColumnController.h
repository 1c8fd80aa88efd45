// The Fields column of the table map: what each row's field map is, and
// the Map Fields dialog of a row. A table's structure is read only when it
// is needed: when its Fields cell is clicked, or by the check for a row
// that still has no stored map.
//
// States shown: "not copied" (the row takes no part), "all columns, at
// run" ("To Be Created": the run creates the table from the source and
// maps every column), "mapped" (a stored map), "by name" (an existing
// table without a stored map: mapped by name, as a run would).
#pragma once

#include <memory>
#include <string>

#include "UItemMapColumnController.h"

class TFieldsMapper;

class TTableItemMapFiledsConfigColumnController : public TItemMapColumnController {
 public:
  TTableItemMapFiledsConfigColumnController();
  ~TTableItemMapFiledsConfigColumnController() override;

  // The click on row's Fields cell: "You need choice a destination item
  // before config fields." for a "To Be Created" row, else Map Fields.
  void ConfigFields(int row);
  void RefreshStates();
  void LoadOptionsToView() override { RefreshStates(); }
  // Per row taking part with a real destination, in order: "please config
  // table #" + row + " " + source + " fields" when no column would be
  // copied (by its stored map, or without one by name, as the run maps
  // it), or "please config table #" + row + " " + source + " field #" + j
  // + " " + source field for a stored entry chosen without a source or
  // destination. Only the column names of a row without a stored map are
  // read, not the table's structure.
  bool CheckOptions() override;

  // Made on first use (the session's options exist by then).
  TFieldsMapper& FieldsMapper();

 private:
  // Points the source set and the destination set at row's pair; false
  // (with a message) when the row's source is not among the chosen tables.
  bool PointAt(int row);
  std::string StateOf(int row) const;
  // Whether the run's mapping by name copies at least one column of row.
  bool MapsSomeColumnByName(int row) const;
  std::unique_ptr<TFieldsMapper> FMapper;
};
