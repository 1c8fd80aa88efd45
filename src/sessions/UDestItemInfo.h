// One destination field of a copy: name, date/number format (or "auto
// detect"), NULLIF text and key flag.
#pragma once

#include <string>

struct TDestItemInfo {
  std::string FieldName;
  std::string DateFormat;
  std::string NullIf;
  bool IsKey = false;
};
