#include "USessionFile.h"

#include <sys/stat.h>

#include "UException.h"
#include "UFileUtils.h"
#include "UIniFile.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

bool TSessionFile::HoldsPassword(const std::string& fileName) {
  TIniFile ini(TSessionIniFile::AbsoluteFileName(fileName));
  for (const char* section : {"SourceDB", "TargetDB"})
    if (!ini.ReadString(section, "Password", "").empty()) return true;
  return false;
}

void TSessionFile::ProtectIfPassword(const std::string& fileName) {
  if (FileExists(fileName) && HoldsPassword(fileName)) ::chmod(fileName.c_str(), 0600);
}

bool TSessionFile::Backup(const std::string& fileName) {
  if (!FileExists(fileName)) return false;
  try {
    std::string bak = fileName + ".bak";
    struct stat st;
    mode_t mode = ::stat(fileName.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    // A new backup must not be readable by others while it is written.
    if (FileExists(bak)) ::chmod(bak.c_str(), mode & 0600);
    AtomicWriteFile(bak, ReadTextFile(fileName));
    ::chmod(bak.c_str(), mode);
    return true;
  } catch (const Exception&) {
    return false;  // a failed backup never stops the save that asked for it
  }
}

std::string TSessionFile::MaskPasswords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, end - pos);
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && SameText(Trim(line.substr(0, eq)), "Password")) {
      out.append(line.substr(0, eq + 1));
      out += "***";
      // Keep the line's own ending so the text keeps its shape.
      const size_t brk = line.find_first_of("\r\n", eq);
      if (brk != std::string_view::npos) out.append(line.substr(brk));
    } else {
      out.append(line);
    }
    pos = end;
  }
  return out;
}
