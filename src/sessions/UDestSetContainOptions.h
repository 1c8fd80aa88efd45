// The base of where a destination set puts its items and whether an item's
// table exists there.
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "UDestOptions.h"

class TDestSetContainOptions : public TDataConvertModel {
 public:
  // True when no table of that name (case-insensitive) exists.
  virtual bool TableMissing(const std::string& name) const = 0;
  // TableMissing as it would answer after PrepareConvert, asked of the
  // destination now. A container that can look up one table leaves its
  // list of tables as it was; the base refreshes the list.
  virtual bool TableMissingNow(const std::string& name);
  // The name with every "\" and "/" replaced by "_".
  virtual std::string SafeItemName(const std::string& name) const;
  // Points the destination at the table and prepares it.
  virtual void ConfigDestForItem(TDestOptions& dest, const std::string& table) = 0;
  virtual std::string GetContainerName() const = 0;
};
