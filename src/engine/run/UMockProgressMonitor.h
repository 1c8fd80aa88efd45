// A progress monitor that shows nothing.
#pragma once

#include "UProgressMonitor.h"

// Implements every progress monitor callback with an empty body, so a run that needs a monitor can
// be given one that shows nothing.
class TMockProgressMonitor : public TProgressMonitor {
 public:
  void SetTotal(TRowCount) override {}
  void Update(TRowCount) override {}
  void FinishAt(TRowCount) override {}
  void Reset() override {}
  void SetErrorText(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
};
