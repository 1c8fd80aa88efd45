// The current user's registry: keys addressed by "\"-separated paths
// ("Software\Korvane\Tabulo\TableSessions"), each holding named string
// values and subkeys. Key and value names are compared without regard to
// case and keep the spelling they were created with.
//
// The whole store is one text file. Every change is one transaction: it
// takes an exclusive lock on a lock file beside the store (so that changes
// of several processes are serialised and none is lost), reads the file,
// applies the change and replaces the file atomically (temporary file and
// rename). Reads take no lock: they see the file before or after a change,
// never a half-written one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TRegistryStore {
 public:
  explicit TRegistryStore(std::string fileName);

  // The store of the current user: "registry.txt" in the "Tabulo" folder
  // under the XDG configuration folder, read from the environment each call.
  static std::string DefaultFileName();
  static TRegistryStore CurrentUser() { return TRegistryStore(DefaultFileName()); }

  const std::string& FileName() const { return FileName_; }

  bool KeyExists(std::string_view key) const;
  // Creates the key and every missing key above it.
  void CreateKey(std::string_view key);
  bool ValueExists(std::string_view key, std::string_view name) const;
  // False, leaving value untouched, when the key or value does not exist.
  bool ReadString(std::string_view key, std::string_view name, std::string& value) const;
  // Writes the value, creating the key (and its parents) when missing.
  void WriteString(std::string_view key, std::string_view name, std::string_view value);
  // Names of the key's values in the order they were created.
  std::vector<std::string> GetValueNames(std::string_view key) const;
  // Names of the key's direct subkeys in case-insensitive name order.
  std::vector<std::string> GetKeyNames(std::string_view key) const;
  // True when the value existed.
  bool DeleteValue(std::string_view key, std::string_view name);
  // Deletes the key with all its values and subkeys; true when it existed.
  bool DeleteKey(std::string_view key);

  // Every failure (the folder or file cannot be written) raises Exception.

 private:
  std::string FileName_;
};
