// The source column of the table map: one row per chosen source table.
#pragma once

#include "UItemMapColumnController.h"

class TTableItemMapSourceColumnController : public TItemMapColumnController {
 public:
  // The rows again from the source set's chosen tables, in their order.
  void Rebuild();
  // An empty map takes the rows of the loaded map (unselected ones
  // included); otherwise a row takes part when the loaded map names it.
  void LoadOptionsToView() override;
  // No row taking part: "please select items".
  bool CheckOptions() override;
};
