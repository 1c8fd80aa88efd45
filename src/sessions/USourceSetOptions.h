// The base of a session's source side: the item kind and the one source
// options object of that kind, which the set owns and points at item after
// item.
#pragma once

#include <memory>
#include <string>

#include "UDataConvertModel.h"
#include "USourceOptions.h"
#include "UStringList.h"

class TSourceSetOptions : public TDataConvertModel {
 public:
  TSourceSetOptions(std::string itemType, std::unique_ptr<TSourceOptions> sourceOptions);
  ~TSourceSetOptions() override;

  // The names of the items that succeeded in a run; nothing in this system.
  virtual void MarkSucceededItems(const TStringList& names);
  virtual void SelectItem(int index) = 0;
  virtual int ItemCount() const = 0;
  virtual std::string GetSetDescription() const = 0;

  const std::string& ItemType() const { return FItemType; }
  TSourceOptions& SourceOptions() const { return *FSourceOptions; }

 protected:
  std::string FItemType;
  std::unique_ptr<TSourceOptions> FSourceOptions;
};
