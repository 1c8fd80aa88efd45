// What shows the progress of a run: a total, a position, and a status and
// an error text.
#pragma once

#include <string>

#include "UObject.h"
#include "URowCount.h"

class TProgressMonitor : public TObject {
 public:
  // n = -1: the total is unknown.
  virtual void SetTotal(TRowCount n) = 0;
  virtual void Update(TRowCount position) = 0;
  virtual void FinishAt(TRowCount position) = 0;
  virtual void Reset() = 0;
  virtual void SetErrorText(const std::string& text) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
};
