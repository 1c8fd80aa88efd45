// The reader and writer of session files. Reads follow the system's INI
// reader, except that a value is never cut: a session's lists (field maps of
// hundreds of tables) can outgrow any fixed limit, and a cut list would load
// as a different session.
#pragma once

#include <string>
#include <string_view>

#include "UMyIniFile.h"

class TSessionIniFile : public TMyIniFile {
 public:
  // The file name is made absolute first, so that a later change of the
  // working folder does not move the file.
  explicit TSessionIniFile(const std::string& fileName);

  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view def) const override;
  // The value of ident; when that is empty, the value of fallback.
  std::string ReadStringOr(std::string_view section, std::string_view ident,
                           std::string_view fallback) const;

  // A file path named by the session: a relative one is taken beside the
  // session file, whatever the working folder of the run.
  std::string ReadPath(std::string_view section, std::string_view ident) const;

  static std::string AbsoluteFileName(const std::string& fileName);
};
