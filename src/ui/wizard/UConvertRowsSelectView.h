// The rows-select controls: "All" or "Part" of the rows; the row count
// and the rows to skip show only for "Part".
#pragma once

#include "UConvertRowsSelectUIPackage.h"
#include "UDataConvertView.h"

class TConvertRowsSelectView : public TDataConvertView {
 public:
  // Selects "All" and hides the count, the skip count and its label.
  explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);

  // The count controls show exactly when the entry is not the first.
  void ShowCountControls(bool show);
  TConvertRowsSelectUIPackage& Package() const { return FPackage; }

 private:
  TConvertRowsSelectUIPackage& FPackage;
};
