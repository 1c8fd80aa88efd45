/*
 * Keeps one process-wide TAppConfig in a function-local static. Load fills it at program start and
 * may also set the encryption format for new files. Current reads it and SetCurrent replaces it.
 * LoadFromFile puts out-of-range values back to their defaults.
 */
#include "UAppConfig.h"

#include <cstdio>

#include "UAppFolders.h"
#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UIniFile.h"
#include "UStrUtils.h"

namespace {
// Built on first use, so Current returns the defaults when Load has not run.
TAppConfig& Store() {
  static TAppConfig config;
  return config;
}
}  // namespace

TAppConfig TAppConfig::LoadFromFile(const std::string& fileName) {
  TAppConfig c;
  TIniFile ini(fileName);
  c.DefaultFieldType = ini.ReadString("DBImport", "DefaultFieldType", "");
  c.ReadBuffer = ini.ReadInteger("DBRead", "ReadBuffer", 50);
  // A DBRead value of 50, set or defaulted, cannot be told apart from a missing one, so the Unload
  // key is read in that case.
  if (c.ReadBuffer == 50) c.ReadBuffer = ini.ReadInteger("Unload", "ReadBuffer", 50);
  c.PasswordPassPhrase = ini.ReadString("Security", "PasswordPassPhrase", "");
  c.PasswordStore = LowerCase(Trim(ini.ReadString("Security", "PasswordStore", "auto")));
  // Trimmed and lower-cased first, so " KeyRing " counts as "keyring"; any other word falls back
  // to "auto".
  if (c.PasswordStore != "keyring" && c.PasswordStore != "keyfile") c.PasswordStore = "auto";
  c.AllowCoreDumps = ini.ReadBool("Security", "AllowCoreDumps", false);
  c.RowsPerTransaction = ini.ReadInteger("DBWrite", "RowsPerTransaction", 1000);
  if (c.RowsPerTransaction <= 0) c.RowsPerTransaction = 1000;
  c.JournalMode = ini.ReadString("DBWrite", "JournalMode", "");
  c.ReadAsOneInstant = ini.ReadBool("Source", "ReadAsOneInstant", true);
  c.CrontabCommand = ini.ReadString("Scheduler", "CrontabCommand", "crontab");
  if (c.CrontabCommand.empty()) c.CrontabCommand = "crontab";
  c.TwoDigitYearPivot = ini.ReadInteger("Dates", "TwoDigitYearPivot", 69);
  // For example, a pivot of 150 or -1 becomes 69.
  if (c.TwoDigitYearPivot < 0 || c.TwoDigitYearPivot > 100) c.TwoDigitYearPivot = 69;
  return c;
}

const TAppConfig& TAppConfig::Current() { return Store(); }

void TAppConfig::Load() {
  std::string folder;
  try {
    folder = GetAppDataFolder("Tabulo");
  } catch (const Exception&) {
    return;  // no data folder, so no config.ini: the defaults stay
  }
  Store() = LoadFromFile(folder + "config.ini");
  // "Security"/"NewEncryptedFileFormat": the format a new file made with a
  // password gets, one of the encryption algorithm names ("SQLCipher 4", the
  // default, which other tools open; "leAES256" keeps the program's own).
  const std::string format =
      TIniFile(folder + "config.ini").ReadString("Security", "NewEncryptedFileFormat", "");
  if (format.empty()) return;
  try {
    // A rejected name keeps the current algorithm; the problem is reported on standard error and
    // does not stop the start.
    SetNewFileEncryptionAlgorithm(format);
  } catch (const Exception& e) {
    std::fprintf(stderr, "config.ini, Security/NewEncryptedFileFormat: %s New files use %s.\n",
                 e.what(), NewFileEncryptionAlgorithm().c_str());
  }
}

void TAppConfig::SetCurrent(const TAppConfig& config) { Store() = config; }
