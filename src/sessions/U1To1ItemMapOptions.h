// The item map of a one-item session: no keys. A session without a field
// list writes the source's columns into the table's fields by place; when
// the two count differently (the source has generated columns, which the
// target computes and never takes), the item maps them by name instead.
#pragma once

#include "UItemMapOptions.h"

class T1To1ItemMapOptions : public TItemMapOptions {
 public:
  bool ConfigItem(int index) override;
  void SaveToFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  void LoadFromFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  bool IsEqual(const TDataConvertModel& other) const override;
};
