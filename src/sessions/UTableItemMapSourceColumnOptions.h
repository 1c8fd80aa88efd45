// The source column of a tables-to-tables table map. It only reads: the
// names of "SelectedItems" (or "SelectedTables", or "Tables") become the
// map's rows, each selected and without a destination. It writes nothing and
// is always equal.
#pragma once

#include <vector>

#include "UDataConvertModel.h"
#include "UItemMapItem.h"

class TTableItemMapSourceColumnOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& /*fileName*/, const std::string& /*section*/) override {}
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // The rows of the map (not owned).
  void Bind(std::vector<TItemMapItem>* items) { FItems = items; }

 private:
  std::vector<TItemMapItem>* FItems = nullptr;
};
