/*
 * Maps run item index straight to source item index and marks the one destination as N-to-1 and as
 * first or last.
 */
#include "UNTo1ItemMapOptions.h"

bool TNTo1ItemMapOptions::IsEqual(const TDataConvertModel& other) const {
  SameClass<TNTo1ItemMapOptions>(other);
  return true;
}

bool TNTo1ItemMapOptions::ConfigItem(int index) {
  FSourceSet->SelectItem(index);
  TDestOptions& dest = FDestSet->DestOptions();
  dest.IsNTo1 = true;
  dest.IsFirstItem = index == 0;
  // With three items, only index 2 is last, and only then does ConfigItem return true.
  dest.IsLastItem = index == ItemCount() - 1;
  return dest.IsLastItem;
}
