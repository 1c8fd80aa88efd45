// The date-format matcher of a destination table structure: a field is a
// date field when its kind in the structure is a date-and-time kind, and
// formats are detected with the structure's parser.
#pragma once

#include "UDateFormatMatcher.h"

class TTableStruct;

class TTableDateFormatMatcher : public TDateFormatMatcher {
 public:
  // structure is not owned and must outlive the matcher.
  explicit TTableDateFormatMatcher(TTableStruct* structure) : FTableStruct(structure) {}

  TDateFormatParser* GetParser() override;
  bool IsEnabled() override { return true; }
  // False for a name the structure has no kind for.
  bool IsDateField(std::string_view fieldName) override;

 private:
  TTableStruct* FTableStruct;
};
