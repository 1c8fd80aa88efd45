// The item map of a one-item session: no keys, nothing to configure.
#pragma once

#include "UItemMapOptions.h"

class T1To1ItemMapOptions : public TItemMapOptions {
 public:
  void SaveToFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  void LoadFromFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  bool IsEqual(const TDataConvertModel& other) const override;
};
