// The outcome of one run of a session, for callers that must report it
// truthfully (the command line, the execution screen).
#pragma once

#include "URowCount.h"

struct TConvertRunResult {
  // Items of the session for the run.
  int ItemCount = 0;
  // Items started (fewer than ItemCount after a stop).
  int Started = 0;
  // Items by status word.
  int Succeeded = 0;
  int Partly = 0;
  int Failed = 0;
  // Rows copied in all items.
  TRowCount TotalRows = 0;
  // False when the run failed outside its items (no outputer, no item
  // count) and no item ran as planned.
  bool Completed = false;
  // The run was stopped before its last item.
  bool Stopped = false;

  // The run completed, was not stopped, and every item is "Success".
  bool AllSucceeded() const {
    return Completed && !Stopped && Succeeded == ItemCount && Partly == 0 && Failed == 0;
  }
};
