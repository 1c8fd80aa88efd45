// Error settings of a session: "ErrorsToAllow" (row errors allowed per item,
// 50 by default; 0 or less means no limit), "LogFile" (the log of the
// session's runs in the window) and "Verify" (after each item, check that
// the target holds what was sent; off by default, so files without the key
// read as before).
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TConvertMiscOptions : public TDataConvertModel {
 public:
  static constexpr int kDefaultErrorsToAllow = 50;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  int ErrorsToAllow = kDefaultErrorsToAllow;
  std::string LogFile;
  bool Verify = false;
};
