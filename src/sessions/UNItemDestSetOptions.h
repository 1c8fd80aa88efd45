// The destination side of a tables-to-tables session: a container (schema
// and load type) and one destination that is set up again for every item.
// Only the container is saved, loaded and compared.
#pragma once

#include <memory>

#include "UDestSetContainOptions.h"
#include "UDestSetOptions.h"

class TNItemDestSetOptions : public TDestSetOptions {
 public:
  TNItemDestSetOptions(std::string itemType, std::unique_ptr<TDestOptions> destOptions,
                       std::unique_ptr<TDestSetContainOptions> containOptions);
  ~TNItemDestSetOptions() override;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;
  void PrepareConvert() override;

  // The destination is pointed at the table destName (made safe) and
  // prepared.
  void ConfigItem(const std::string& destName) override;
  std::string GetSetDescription() const override;

  TDestSetContainOptions& ContainOptions() const { return *FContainOptions; }

 private:
  std::unique_ptr<TDestSetContainOptions> FContainOptions;
};
