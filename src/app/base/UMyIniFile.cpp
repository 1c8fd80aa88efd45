/*
 * Reads values through ReadValue with the long limit, giving def when no value comes back.
 */
#include "UMyIniFile.h"

std::string TMyIniFile::ReadString(std::string_view section, std::string_view ident,
                                   std::string_view def) const {
  auto v = ReadValue(section, ident, kMaxLongValueChars);
  return v ? *v : std::string(def);
}
