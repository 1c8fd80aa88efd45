/*
 * Session-file reader built on TMyIniFile. The constructor fixes the file name as an absolute
 * path. ReadString passes the largest size_t as ReadValue's limit so values come back uncut. The
 * fallback reader and the path reader both go through that ReadString.
 */
#include "USessionIniFile.h"

#include <filesystem>
#include <limits>

#include "UFileUtils.h"

TSessionIniFile::TSessionIniFile(const std::string& fileName)
    : TMyIniFile(AbsoluteFileName(fileName)) {}

std::string TSessionIniFile::ReadString(std::string_view section, std::string_view ident,
                                        std::string_view def) const {
  auto v = ReadValue(section, ident, std::numeric_limits<size_t>::max());
  return v ? *v : std::string(def);
}

std::string TSessionIniFile::ReadStringOr(std::string_view section, std::string_view ident,
                                          std::string_view fallback) const {
  std::string v = ReadString(section, ident, "");
  return v.empty() ? ReadString(section, fallback, "") : v;
}

// An empty name stays empty, and a name that filesystem::absolute cannot resolve is returned as
// given; e.g. "a/../b.uld" in /home/u becomes /home/u/b.uld.
std::string TSessionIniFile::AbsoluteFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  std::error_code ec;
  auto p = std::filesystem::absolute(fileName, ec);
  return ec ? fileName : p.lexically_normal().string();
}

std::string TSessionIniFile::ReadPath(std::string_view section, std::string_view ident) const {
  return ResolveBesideFile(ReadString(section, ident, ""), FileName());
}
