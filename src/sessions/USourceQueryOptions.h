// The query text of a query source ("Sql"). The text is stored on one line:
// CR LF as "{<br>}", bare LF and CR as "{<lf>}" and "{<cr>}", so that any
// text comes back exactly as it was written.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TSourceQueryOptions : public TDataConvertModel {
 public:
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Compares the texts without blanks and line breaks at their ends.
  bool IsEqual(const TDataConvertModel& other) const override;

  std::string Sql;
};
