// A progress monitor that shows nothing.
#pragma once

#include "UProgressMonitor.h"

class TMockProgressMonitor : public TProgressMonitor {
 public:
  void SetTotal(int) override {}
  void Update(int) override {}
  void FinishAt(int) override {}
  void Reset() override {}
  void SetErrorText(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
};
