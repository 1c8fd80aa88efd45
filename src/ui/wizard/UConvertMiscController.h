// Moves "ErrorsToAllow" and "LogFile" between the misc options and the
// summary step.
#pragma once

#include "UDataConvertController.h"

class TConvertMiscController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;
};
