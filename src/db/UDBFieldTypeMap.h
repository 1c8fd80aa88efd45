// Maps declared column types of a source kind to a target kind. Source and
// target are both SQLite in this system, where a type text is kept exactly as
// the dictionary produced it. No conversion tables between different kinds
// are kept: ConvertType returns the type text unchanged and logs it.
#pragma once

#include <memory>
#include <string>

#include "UStringList.h"

class TDBFieldTypeMap {
 public:
  void SetSourceKind(const std::string& kind);
  void SetDestKind(const std::string& kind);
  // A new name=type list: for the same kind a copy of the list (entries with
  // an empty type stay, meaning "declared without a type"); otherwise every
  // type through ConvertType.
  std::unique_ptr<TStringList> MapTypes(const TStringList& types) const;
  std::string ConvertType(const std::string& typeText) const;

 private:
  std::string SourceKind_, DestKind_, SourceKey_, DestKey_;
};
