// Moves the load type of every table ("LoadType" of TDestBatchDBOptions)
// between the options and the radio group. Saving with no entry chosen
// raises "Please select import type.".
#pragma once

#include "UDataConvertController.h"

class TDestBatchDBController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;
};
