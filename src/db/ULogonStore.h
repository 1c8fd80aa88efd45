// Where logon settings are kept: one entry of the recent-logon list in the
// registry, or one section of an INI file. The logon settings read and
// write their values through this one interface; the differences between
// the two places (which values exist, defaults) stay with the settings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "UPasswordStore.h"

class TLogonStore {
 public:
  virtual ~TLogonStore() = default;

  // The registry entry key (created when missing, also for reading).
  static std::unique_ptr<TLogonStore> Registry(std::string entryKey);
  // An INI section: read through the program's INI reader on the expanded
  // file name, written through the plain INI writer on the name as given.
  static std::unique_ptr<TLogonStore> Ini(std::string fileName, std::string section);

  virtual bool IsRegistry() const = 0;
  // A file path read from the store: a relative one names a file beside
  // the INI file, so that a session works from any working folder.
  virtual std::string ResolvePath(const std::string& path) const { return path; }
  // The value as stored; nothing when it is missing.
  virtual std::optional<std::string> Read(std::string_view name) const = 0;
  virtual void Write(std::string_view name, std::string_view value) = 0;
  // Writes an enciphered password. A non-empty one first makes the file
  // that will hold it readable by its owner only.
  virtual void WriteSecret(std::string_view name, std::string_view value) = 0;

  std::string ReadString(std::string_view name, std::string_view def) const;
  // "-1", "1", any non-zero number and "true" in any case are true.
  bool ReadBool(std::string_view name, bool def) const;
  int ReadInteger(std::string_view name, int def) const;
  // Booleans are stored as 1 and 0.
  void WriteBool(std::string_view name, bool value) { Write(name, value ? "1" : "0"); }
  void WriteInteger(std::string_view name, int value);

  // Who reads the passwords written here back: the user by default; the
  // sessions of batch files are read by unattended runs.
  TPasswordStore::TReader PasswordReader() const { return FPasswordReader; }
  void SetPasswordReader(TPasswordStore::TReader reader) { FPasswordReader = reader; }

 private:
  TPasswordStore::TReader FPasswordReader = TPasswordStore::TReader::User;
};
