#include "U1To1ItemMapOptions.h"

bool T1To1ItemMapOptions::IsEqual(const TDataConvertModel& other) const {
  SameClass<T1To1ItemMapOptions>(other);
  return true;
}
