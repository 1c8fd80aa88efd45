// The one destination table of similar tables: as for one item, except
// that pointing the source at another of its tables does not choose
// another destination table (the tables all go into the one the user
// chose).
#pragma once

#include "UT1ItemDestSetController.h"

class TNTo1ItemDestSetController : public T1ItemDestSetController {
 public:
  void SourceChanged() override {}
};
