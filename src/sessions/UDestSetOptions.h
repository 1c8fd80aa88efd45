// The base of a session's destination side: the item kind and the one
// destination options object, which the set owns and points at item after
// item.
#pragma once

#include <memory>
#include <string>

#include "UDataConvertModel.h"
#include "UDestOptions.h"

class TDestSetOptions : public TDataConvertModel {
 public:
  TDestSetOptions(std::string itemType, std::unique_ptr<TDestOptions> destOptions);
  ~TDestSetOptions() override;

  virtual void ConfigItem(const std::string& destName) = 0;
  virtual std::string GetSetDescription() const = 0;

  const std::string& ItemType() const { return FItemType; }
  TDestOptions& DestOptions() const { return *FDestOptions; }

 protected:
  std::string FItemType;
  std::unique_ptr<TDestOptions> FDestOptions;
};
