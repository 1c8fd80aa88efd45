// The logon settings of an SQLite database: the file path beside the
// password and "UseUnicode". Kind name "Sqlite".
#pragma once

#include <string>

#include "UDBLogonOption.h"

class TSqliteDBLogonOption : public TDBLogonOption {
 public:
  // An empty path: "Please choose Sqlite file."; a path that names no
  // existing file: "File " + path + " not exists.".
  bool Validate() override;
  // "sqlite_database" (else "database"), "sqlite_password" (else
  // "password"), both trimmed; "sqlite_unicode" trimmed and lower-cased,
  // "False" when missing.
  void LoadFromParams(const TStringList& params) override;
  // " sqlite_database=\"...\" sqlite_password=\"...\" sqlite_unicode=\"...\"".
  std::string GetCmdLineParams() const override;
  void ReadFromConnection(const TUniConnection& connection) override;
  void WriteToConnection(TUniConnection& connection) const override;
  std::string GetDBType() const override { return "Sqlite"; }
  // The database path made absolute.
  std::string GetPasswordLabel() const override;
  // "Direct" = "True", "NativeDate" = "False".
  void SetConnectionDefaults(TUniConnection& connection) const override;

  const std::string& GetDatabase() const { return FDatabase; }
  void SetDatabase(std::string path) { FDatabase = std::move(path); }

 protected:
  void ReadValues(const TLogonStore& store) override;
  void WriteValues(TLogonStore& store) const override;

  std::string FDatabase;
};
