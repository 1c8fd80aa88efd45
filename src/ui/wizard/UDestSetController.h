// The base of the destination-side controllers of a session: what the view
// configuration and the run step ask of the destination, whatever its kind.
#pragma once

#include "UDataConvertController.h"

class TSourceSetOptions;

class TDestSetController : public TDataConvertController {
 public:
  // The session's source side (not owned); set before InitUI.
  virtual void SetSourceSet(TSourceSetOptions* sourceSet) = 0;
  // The source changed: the destination follows it where it can.
  virtual void SourceChanged() = 0;
  // Shows the destination's rows (the run step's View button).
  virtual void ShowDestData() = 0;
};
