// The item map of similar tables into one table: each item selects its
// source table; the one destination learns whether the item is the first
// (it prepares the table and writer only then) or the last.
#pragma once

#include "UItemMapOptions.h"

class TNTo1ItemMapOptions : public TItemMapOptions {
 public:
  void SaveToFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  void LoadFromFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  bool IsEqual(const TDataConvertModel& other) const override;
  // Returns whether index is the last item.
  bool ConfigItem(int index) override;
};
