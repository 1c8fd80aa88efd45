// The data-access provider of a database kind. A logon creates its kind's
// provider by name ("SQLiteUniProvider.TSQLiteUniProvider"), which makes the
// kind available to connections; the SQLite connection needs nothing more,
// so a provider carries only its name.
#pragma once

#include <string>

#include "UObject.h"

class TUniProvider : public TObject {
 public:
  // The provider name connections use ("SQLite").
  virtual std::string GetProviderName() const = 0;
};
