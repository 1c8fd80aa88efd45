// The base of all logon settings: the password and how it is kept, stored
// in the per-user recent-logon list (registry), in a section of a session
// or batch file (INI) or taken from command-line parameters. Passwords are
// plain text in memory and sealed (TPasswordStore) wherever stored; a
// password stored by earlier versions (EncryptPassword) is still read, and
// takes the sealed form the next time the settings are saved.
#pragma once

#include <string>

#include "UObject.h"
#include "UPasswordStore.h"
#include "UStringList.h"

class TLogonStore;

class TLogonOption : public TObject {
 public:
  // The registry key of the kind's recent-logon list.
  virtual std::string GetRegistryKey() const = 0;
  // True when the settings can be used to log on; otherwise false with the
  // reason in GetErrorMessage. Never raises.
  virtual bool Validate() = 0;
  // Read or write the settings of one recent-logon entry (the entry key is
  // created when missing, also for reading).
  void LoadFromRegistry(const std::string& entryName);
  void SaveToRegistry(const std::string& entryName);
  // Read or write one section of an INI file. A file that receives a
  // password is made readable by its owner only. The reader says who runs
  // the file: an unattended run (cron) gets a password it can read without
  // the desktop keyring.
  void LoadFromIni(const std::string& fileName, const std::string& section);
  void SaveToIni(const std::string& fileName, const std::string& section,
                 TPasswordStore::TReader reader = TPasswordStore::TReader::User);
  virtual std::string GetDisplayType() const = 0;
  // The settings from command-line "name=value" parameters.
  virtual void LoadFromParams(const TStringList& params) = 0;
  // The settings as command-line parameters (the password in plain text:
  // callers mask it before showing the line).
  virtual std::string GetCmdLineParams() const = 0;
  virtual std::string GetDescription() const { return std::string(); }
  // What the stored password opens (the database file as an absolute
  // path), the keyring item's label; empty when the kind names nothing.
  virtual std::string GetPasswordLabel() const { return std::string(); }

  // GetRegistryKey + "\" + the encoded entry name.
  std::string GetEntryKey(const std::string& entryName) const;
  // Entry names become registry key names: every "\" becomes "//".
  static std::string EncodeEntryName(const std::string& name);
  // Every "//" back to "\", then the older "_$slash$_" as well.
  static std::string DecodeEntryName(const std::string& name);
  // The decoded entry names of the recent-logon list, in registry order
  // (the list is cleared first).
  void GetRecentNames(TStringList& names) const;
  // The entry last used for a role ("Source", "Dest", or "" for none).
  std::string ReadLastName(const std::string& role) const;
  void WriteLastName(const std::string& entryName, const std::string& role) const;

  const std::string& GetPassword() const { return FPassword; }
  // Also clears GetPasswordProblem: a password given anew replaces the
  // stored one that could not be read.
  void SetPassword(std::string password) {
    FPassword = std::move(password);
    FPasswordProblem.clear();
  }
  bool GetSavePassword() const { return FSavePassword; }
  void SetSavePassword(bool save) { FSavePassword = save; }
  bool GetPasswordEncrypted() const { return FPasswordEncrypted; }
  void SetPasswordEncrypted(bool encrypted) { FPasswordEncrypted = encrypted; }
  const std::string& GetErrorMessage() const { return FErrorMessage; }
  // Why the sealed password of the last read could not be read (another
  // user's key file, a damaged one); empty when it was read or there was
  // none. The password is then empty: the caller asks for it before logging
  // on rather than logging on without it.
  const std::string& GetPasswordProblem() const { return FPasswordProblem; }
  // What a window says of such a password: the database, the problem, and
  // how to give the password (typed again, or password_env= on the
  // command line).
  static std::string UnreadablePasswordMessage(const std::string& database,
                                               const std::string& problem);

 protected:
  // The values of the settings in one store; descendants call the
  // inherited part first. Reading a stored password that is not hex raises
  // "Error: not a Hex String".
  virtual void ReadValues(const TLogonStore& store);
  virtual void WriteValues(TLogonStore& store) const;

  // A stored password: opened when sealed, else deciphered with the older
  // cipher when the encrypted flag says so. A sealed one that cannot be
  // opened gives an empty password and sets GetPasswordProblem.
  std::string ReadPassword(const std::string& stored, bool encrypted);
  // The text to store for a password: empty for none; in the registry also
  // empty unless it is to be saved; otherwise TPasswordStore's form for the
  // store's reader, the label naming what the password opens.
  static std::string StoredPassword(const TLogonStore& store, const std::string& password,
                                    bool save, const std::string& label);

  std::string FPassword;
  bool FSavePassword = false;
  bool FPasswordEncrypted = false;
  std::string FErrorMessage;
  std::string FPasswordProblem;
};
