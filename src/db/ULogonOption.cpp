/*
 * Reads and writes logon password settings through a TLogonStore, made for one registry entry or
 * one INI section; descendants extend ReadValues and WriteValues. Reading opens a sealed password
 * or deciphers an older one. A sealed one that cannot be opened is recorded in FPasswordProblem
 * instead of raising. Writing always seals and marks the password encrypted. The recent-logon
 * helpers work on the current user's registry key directly.
 */
#include "ULogonOption.h"

#include "UException.h"
#include "ULogonStore.h"
#include "UPasswordCipher.h"
#include "UPasswordStore.h"
#include "URegistryStore.h"
#include "UStrUtils.h"

void TLogonOption::LoadFromRegistry(const std::string& entryName) {
  ReadValues(*TLogonStore::Registry(GetEntryKey(entryName)));
}

void TLogonOption::SaveToRegistry(const std::string& entryName) {
  WriteValues(*TLogonStore::Registry(GetEntryKey(entryName)));
}

void TLogonOption::LoadFromIni(const std::string& fileName, const std::string& section) {
  ReadValues(*TLogonStore::Ini(fileName, section));
}

void TLogonOption::SaveToIni(const std::string& fileName, const std::string& section,
                             TPasswordStore::TReader reader) {
  std::unique_ptr<TLogonStore> store = TLogonStore::Ini(fileName, section);
  // Set before writing, because StoredPassword seals for store.PasswordReader().
  store->SetPasswordReader(reader);
  WriteValues(*store);
}

std::string TLogonOption::ReadPassword(const std::string& stored, bool encrypted) {
  // The sealed form is tested first, so a sealed value never reaches the older DES decipher.
  if (encrypted && TPasswordStore::IsSealed(stored)) {
    try {
      return TPasswordStore::Open(stored);
    } catch (const Exception& e) {
      // Kept for the logon to report with the database's name.
      FPasswordProblem = e.Message();
      return std::string();
    }
  }
  // An empty stored value stays empty even when flagged encrypted, and an unflagged value is taken
  // as plain text.
  return encrypted && !stored.empty() ? DecryptPassword(stored) : stored;
}

std::string TLogonOption::UnreadablePasswordMessage(const std::string& database,
                                                    const std::string& problem) {
  return "The saved password of " + database + " cannot be used. " + problem +
         " Type the password again and connect (with Save Password it is saved anew); a run "
         "from the command line can give it with password_env=NAME.";
}

std::string TLogonOption::StoredPassword(const TLogonStore& store, const std::string& password,
                                         bool save, const std::string& label) {
  if (password.empty()) return std::string();
  // An INI section keeps the password whatever FSavePassword says; only the registry leaves it out
  // unless Save Password is set.
  if (store.IsRegistry() && !save) return std::string();
  return TPasswordStore::Seal(password, label, store.PasswordReader());
}

void TLogonOption::ReadValues(const TLogonStore& store) {
  const bool registry = store.IsRegistry();
  // Cleared first, so that a problem from an earlier read does not outlive it.
  FPasswordProblem.clear();
  FSavePassword = store.ReadBool(registry ? "Save Password" : "SavePassword", false);
  FPasswordEncrypted = store.ReadBool("PasswordEncrypted", false);
  // Read after the encrypted flag, which ReadPassword needs.
  FPassword = ReadPassword(store.ReadString("Password", ""), FPasswordEncrypted);
}

void TLogonOption::WriteValues(TLogonStore& store) const {
  store.WriteBool(store.IsRegistry() ? "Save Password" : "SavePassword", FSavePassword);
  // Always true: whatever is stored comes from StoredPassword, which is either empty or sealed.
  store.WriteBool("PasswordEncrypted", true);
  store.WriteSecret("Password",
                    StoredPassword(store, FPassword, FSavePassword, GetPasswordLabel()));
}

std::string TLogonOption::GetEntryKey(const std::string& entryName) const {
  return GetRegistryKey() + "\\" + EncodeEntryName(entryName);
}

std::string TLogonOption::EncodeEntryName(const std::string& name) {
  return ReplaceAll(name, "\\", "//");
}

std::string TLogonOption::DecodeEntryName(const std::string& name) {
  // "//" is replaced first; the older "_$slash$_" marker also decodes to "\".
  return ReplaceAll(ReplaceAll(name, "//", "\\"), "_$slash$_", "\\");
}

void TLogonOption::GetRecentNames(TStringList& names) const {
  names.Clear();
  TRegistryStore store = TRegistryStore::CurrentUser();
  store.CreateKey(GetRegistryKey());
  for (const std::string& key : store.GetKeyNames(GetRegistryKey())) {
    // "LastTime" is a key beside the entries, not a recent logon.
    if (SameText(key, "LastTime")) continue;
    names.Add(DecodeEntryName(key));
  }
}

std::string TLogonOption::ReadLastName(const std::string& role) const {
  TRegistryStore store = TRegistryStore::CurrentUser();
  store.CreateKey(GetRegistryKey());
  std::string value;
  // For role "Source" the value name is "LastSourceServer"; value starts empty and is the default.
  store.ReadString(GetRegistryKey(), "Last" + role + "Server", value);
  return value;
}

void TLogonOption::WriteLastName(const std::string& entryName, const std::string& role) const {
  TRegistryStore::CurrentUser().WriteString(GetRegistryKey(), "Last" + role + "Server", entryName);
}
