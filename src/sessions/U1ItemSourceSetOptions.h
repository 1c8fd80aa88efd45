// The source side of a one-item session: one source, saved, loaded and
// compared as it is; loading is followed by its PrepareConvert.
#pragma once

#include "USourceSetOptions.h"

class T1ItemSourceSetOptions : public TSourceSetOptions {
 public:
  using TSourceSetOptions::TSourceSetOptions;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  void SelectItem(int /*index*/) override {}
  int ItemCount() const override { return 1; }
  std::string GetSetDescription() const override;
};
