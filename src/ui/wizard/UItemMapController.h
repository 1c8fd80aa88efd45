// The base of the item-map controllers: what the view configuration tells
// the item map of a session.
#pragma once

#include "UDataConvertController.h"

class TItemMapController : public TDataConvertController {
 public:
  virtual void SourceChanged() {}
  virtual void DestChanged() {}
  // After a run (created tables show their names).
  virtual void AfterConvert() {}
};
