/*
 * Two TLogonStore forms sit behind the Registry and Ini factories: an entry of the current user's
 * registry store, or a section of an INI file. Read answers nullopt for a missing value. The base
 * ReadString, ReadBool and ReadInteger turn that into the caller's default, and fall back to the
 * default when parsing fails. WriteSecret restricts the backing file to its owner before it writes
 * a non-empty value.
 */
#include "ULogonStore.h"

#include <filesystem>

#include "UFileUtils.h"
#include "UMyIniFile.h"
#include "URegistryStore.h"
#include "UStrUtils.h"

namespace {

class TRegistryLogonStore : public TLogonStore {
 public:
  explicit TRegistryLogonStore(std::string key)
      : Store_(TRegistryStore::CurrentUser()), Key_(std::move(key)) {
    // Created in the constructor, so even a store used only for reading makes the key.
    Store_.CreateKey(Key_);
  }
  bool IsRegistry() const override { return true; }
  std::optional<std::string> Read(std::string_view name) const override {
    std::string value;
    // Nullopt keeps a missing value apart from one stored as empty.
    if (!Store_.ReadString(Key_, name, value)) return std::nullopt;
    return value;
  }
  void Write(std::string_view name, std::string_view value) override {
    Store_.WriteString(Key_, name, value);
  }
  void WriteSecret(std::string_view name, std::string_view value) override {
    // The restriction applies to the file behind the registry store; empty values skip it.
    if (!value.empty()) RestrictToOwner(Store_.FileName());
    Write(name, value);
  }

 private:
  TRegistryStore Store_;
  std::string Key_;
};

class TIniLogonStore : public TLogonStore {
 public:
  TIniLogonStore(std::string fileName, std::string section)
      : FileName_(std::move(fileName)), Section_(std::move(section)) {}
  bool IsRegistry() const override { return false; }
  std::string ResolvePath(const std::string& path) const override {
    return ResolveBesideFile(path, FileName_);
  }
  std::optional<std::string> Read(std::string_view name) const override {
    const TMyIniFile ini(Expanded());
    // Without this check a missing name would read as "", not as missing.
    if (!ini.ValueExists(Section_, name)) return std::nullopt;
    return ini.ReadString(Section_, name, "");
  }
  void Write(std::string_view name, std::string_view value) override {
    TIniFile(FileName_).WriteString(Section_, name, value);
  }
  void WriteSecret(std::string_view name, std::string_view value) override {
    if (!value.empty()) RestrictToOwner(FileName_);
    Write(name, value);
  }

 private:
  std::string Expanded() const {
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(FileName_, ec);
    // Worked through: with a working folder of "/home/x", "a/../s.ini" becomes "/home/x/s.ini". If
    // that fails, the name is used as given.
    return ec ? FileName_ : abs.lexically_normal().string();
  }

  std::string FileName_;
  std::string Section_;
};

}  // namespace

std::unique_ptr<TLogonStore> TLogonStore::Registry(std::string entryKey) {
  return std::make_unique<TRegistryLogonStore>(std::move(entryKey));
}

std::unique_ptr<TLogonStore> TLogonStore::Ini(std::string fileName, std::string section) {
  return std::make_unique<TIniLogonStore>(std::move(fileName), std::move(section));
}

std::string TLogonStore::ReadString(std::string_view name, std::string_view def) const {
  auto v = Read(name);
  // The default applies only when the value is missing; a stored empty value returns "".
  return v ? *v : std::string(def);
}

bool TLogonStore::ReadBool(std::string_view name, bool def) const {
  auto v = Read(name);
  // A value that is present but cannot be parsed also gives def.
  return v ? StrToBoolDef(*v, def) : def;
}

int TLogonStore::ReadInteger(std::string_view name, int def) const {
  auto v = Read(name);
  return v ? StrToIntDef(*v, def) : def;
}

void TLogonStore::WriteInteger(std::string_view name, int value) { Write(name, IntToStr(value)); }
