// Type texts for field kinds: how a query column of a given field kind is
// declared in a created table. Only the SQLite table is kept; any other kind
// selects no table, and LookupType then answers empty.
#pragma once

#include <string>
#include <string_view>

#include "UStringList.h"

class TFieldKindTypeMap {
 public:
  // Selects the table of NormalizeKind(kind), lower-cased.
  void SelectKind(const std::string& kind);
  const std::string& GetKind() const { return Kind_; }
  // The type text of a field-kind name ("ftInteger", any letter case): the
  // name lower-cased with every "ft" removed is looked up, the "unknown" row
  // answers for kinds not in the table. Empty when no table is selected.
  std::string LookupType(std::string_view fieldKindName) const;

 private:
  std::string Kind_;
  const TStringList* Selected_ = nullptr;
};
