// The base of the column controllers of a tables-to-tables table map: each
// works on one column of the shared map view and on the session's
// TNToNItemMapOptions and its source and destination sets.
#pragma once

#include "UDataConvertController.h"
#include "UItemMapView.h"
#include "UNItemDestSetOptions.h"
#include "UNItemSourceSetOptions.h"
#include "UNToNItemMapOptions.h"

class TItemMapColumnController : public TDataConvertController {
 public:
  // The map view (owned by the item-map controller).
  void BindView(TItemMapView* view) { FMapView = view; }

 protected:
  TItemMapView& MapView() const { return *FMapView; }
  TNToNItemMapOptions& MapOptions() const { return OptionsAs<TNToNItemMapOptions>(); }
  TNItemSourceSetOptions& SourceSet() const {
    return *TRttiUtil::CheckedCast<TNItemSourceSetOptions>(MapOptions().SourceSet());
  }
  TNItemDestSetOptions& DestSet() const {
    return *TRttiUtil::CheckedCast<TNItemDestSetOptions>(MapOptions().DestSet());
  }

 private:
  TItemMapView* FMapView = nullptr;
};
