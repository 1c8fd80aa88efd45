// The system's INI reader: the platform INI file, except that ReadString
// returns values of up to 307,200 characters where the base stops at 2047.
// Option objects read session files through it.
#pragma once

#include "UIniFile.h"

class TMyIniFile : public TIniFile {
 public:
  static constexpr size_t kMaxLongValueChars = 307200;

  using TIniFile::TIniFile;
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view def) const override;
};
