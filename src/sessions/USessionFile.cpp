#include "USessionFile.h"

#include <sys/stat.h>

#include "UException.h"
#include "UFileUtils.h"
#include "UIniFile.h"
#include "USessionIniFile.h"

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
