// Moves "LoadRowsType", "LoadRows" and "SkipRows" between the rows-select
// options and the summary step. "LoadRows" is saved as 0 for "All".
#pragma once

#include "UDataConvertController.h"

class TConvertRowsSelectController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  // Selects the stored type (ignoring case) when it is an entry, shows the
  // count controls for "part", and sets both counts; events off.
  void LoadOptionsToView() override;
};
