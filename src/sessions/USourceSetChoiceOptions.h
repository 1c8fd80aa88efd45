// The base of what a set of sources chooses from and which items it chose.
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "USourceOptions.h"
#include "UStringList.h"

class TSourceSetChoiceOptions : public TDataConvertModel {
 public:
  virtual int ItemCount() const = 0;
  // The first chosen item; empty when nothing is chosen.
  virtual std::string FirstItemName() const = 0;
  // Points the source at chosen item index.
  virtual void ConfigSourceForItem(TSourceOptions& source, int index) = 0;
  // Gives the source the container (schema) of the choice.
  virtual void ApplyContainerTo(TSourceOptions& source) = 0;
  // Index of the chosen item of that name (case-insensitive), or -1.
  virtual int IndexOfItem(const std::string& name) const = 0;
  virtual const TStringList& ItemNames() const = 0;
  virtual std::string GetContainerName() const = 0;
  // The destination name an item gets by default: its own name.
  virtual std::string DestNameFor(const std::string& name) const { return name; }
  virtual void MarkSucceededItems(const TStringList& /*names*/) {}
};
