// Moves the query text ("Sql") between the query options and the editor.
#pragma once

#include "UDataConvertController.h"

class TSourceQueryController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;
  // Whether the editor holds another text than the options.
  bool HasUnsavedInput() const override;
};
