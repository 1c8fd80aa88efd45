// The SQLite data-access provider, registered as
// "SQLiteUniProvider.TSQLiteUniProvider".
#pragma once

#include "UUniProvider.h"

class TSQLiteUniProvider : public TUniProvider {
 public:
  static constexpr const char* kUnitName = "SQLiteUniProvider";
  std::string GetProviderName() const override { return "SQLite"; }
};
