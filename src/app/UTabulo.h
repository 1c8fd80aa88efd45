// The application object of this program: built on first use.
#pragma once

#include "UClonaro.h"

class TTabulo : public TClonaro {
 public:
  // The application object; builds it (both construction phases) when none
  // exists. A failing build raises EAbort after reporting its message.
  static TTabulo& Instance();
};
