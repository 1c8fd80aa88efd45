// Session-file helpers that need no window. A session file can hold logon
// settings with an enciphered password ("SourceDB" and "TargetDB"
// sections); such a file, and every backup of it, is kept readable by its
// owner only.
#pragma once

#include <string>
#include <string_view>

class TSessionFile {
 public:
  // True when a logon section of the file holds a non-empty "Password".
  static bool HoldsPassword(const std::string& fileName);
  // Makes the file readable and writable by its owner only when it holds a
  // password; a file without one keeps its permissions.
  static void ProtectIfPassword(const std::string& fileName);
  // Copies the file to fileName + ".bak", replacing an older backup; the
  // copy is created with the original's permissions (never wider). False
  // when there is nothing to copy or the copy failed; a failed backup never
  // stops a save.
  static bool Backup(const std::string& fileName);
  // The text of a session file with the value of every "Password" key (in
  // any section, any letter case) replaced by "***", for showing the file
  // in a log. Every other line stays as it is.
  static std::string MaskPasswords(std::string_view text);
};
