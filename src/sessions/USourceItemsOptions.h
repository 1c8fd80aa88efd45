// The chosen source tables of a set ("SelectedItems", comma-delimited; read
// with "Tables", "Collections" and the selected rows of "TableMaps" as older
// keys, in this order). Names that the delimited form cannot carry are
// written in the escaped form of TOptionListCodec.
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "UStringList.h"

class TSourceItemsOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  TStringList SelectedItems;
};
