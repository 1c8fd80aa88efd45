// The destination side with one destination: saved, loaded and compared as
// it is; loading is followed by its PrepareConvert.
#pragma once

#include "UDestSetOptions.h"

class T1ItemDestSetOptions : public TDestSetOptions {
 public:
  using TDestSetOptions::TDestSetOptions;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  void ConfigItem(const std::string& /*destName*/) override {}
  std::string GetSetDescription() const override { return FDestOptions->GetDestDescription(); }
};
