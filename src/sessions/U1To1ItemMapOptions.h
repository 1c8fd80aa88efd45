// The item map of a one-item session: no keys. A session without a field
// list writes the source's columns into the table's fields by place; when
// the two count differently because the source has columns that are
// generated columns of the table (computed by it, never written), the item
// maps the columns by name instead and leaves those out.
#pragma once

#include "UItemMapOptions.h"

class T1To1ItemMapOptions : public TItemMapOptions {
 public:
  bool ConfigItem(int index) override;
  void SaveToFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  void LoadFromFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  bool IsEqual(const TDataConvertModel& other) const override;
};
