// The base of every option object: what a user chose for a copy, able to
// write itself into a section of a session file, read itself back, compare
// itself with another object of its class and bring derived state up to
// date.
//
// Writing goes through the profile writer: a key is replaced in place or
// appended, and keys the object does not write are left alone. Reading never
// fails on a value: a missing key or a value of the wrong type gives the
// key's default, unknown keys are ignored.
#pragma once

#include <string>

#include "UObject.h"
#include "URttiUtil.h"

class TDataConvertModel : public TObject {
 public:
  virtual void SaveToFile(const std::string& fileName, const std::string& section) = 0;
  virtual void LoadFromFile(const std::string& fileName, const std::string& section) = 0;
  // The other object must be of the same class; raises the cast error
  // otherwise.
  virtual bool IsEqual(const TDataConvertModel& other) const = 0;
  // Recomputes derived state (samples, table lists); nothing in the base.
  virtual void PrepareConvert() {}
  // "DataConvertModel class " + the class name.
  virtual std::string GetDebugInfo() const;

 protected:
  template <class T>
  static const T& SameClass(const TDataConvertModel& other) {
    return *TRttiUtil::CheckedCast<const T>(&other);
  }
};
