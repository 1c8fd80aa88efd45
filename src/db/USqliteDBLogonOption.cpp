/*
 * Carries an SQLite logon's file path, password and UseUnicode flag between command-line
 * parameters, a connection and a logon store. LoadFromParams and GetCmdLineParams use the
 * sqlite_-prefixed names. ReadFromConnection and WriteToConnection map the fields onto the
 * connection's Database, Password and UseUnicode option. ReadValues and WriteValues add the path
 * to what the base class reads and writes, and Validate checks the path before use.
 */
#include "USqliteDBLogonOption.h"

#include <filesystem>

#include "UFileUtils.h"
#include "ULogonStore.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

namespace {

// The trimmed value of name, or of fallback when that is empty.
std::string ParamValue(const TStringList& params, std::string_view name,
                       std::string_view fallback) {
  // A blank value also counts as missing, so sqlite_database=" " falls back to database.
  std::string value = Trim(params.Values(name));
  // With an empty fallback name, as for sqlite_unicode, no second look-up is made.
  if (value.empty() && !fallback.empty()) value = Trim(params.Values(fallback));
  return value;
}

}  // namespace

bool TSqliteDBLogonOption::Validate() {
  if (FDatabase.empty()) {
    FErrorMessage = "Please choose Sqlite file.";
    return false;
  }
  if (!FileExists(FDatabase)) {
    FErrorMessage = "File " + FDatabase + " not exists.";
    return false;
  }
  return true;
}

void TSqliteDBLogonOption::LoadFromParams(const TStringList& params) {
  FDatabase = ParamValue(params, "sqlite_database", "database");
  FPassword = ParamValue(params, "sqlite_password", "password");
  FUseUnicode = LowerCase(ParamValue(params, "sqlite_unicode", ""));
  // A given value keeps its lower-cased form, so "True" becomes "true"; only a missing one becomes
  // "False".
  if (FUseUnicode.empty()) FUseUnicode = "False";
}

std::string TSqliteDBLogonOption::GetCmdLineParams() const {
  return " sqlite_database=\"" + FDatabase + "\" sqlite_password=\"" + FPassword +
         "\" sqlite_unicode=\"" + FUseUnicode + "\"";
}

void TSqliteDBLogonOption::ReadFromConnection(const TUniConnection& connection) {
  FDatabase = connection.Database();
  FPassword = connection.Password();
  // The value is taken as the connection holds it, without the trimming and lower-casing of
  // LoadFromParams.
  FUseUnicode = connection.SpecificOptions().Values("UseUnicode");
}

void TSqliteDBLogonOption::WriteToConnection(TUniConnection& connection) const {
  connection.SetDatabase(FDatabase);
  connection.SetPassword(FPassword);
  connection.SpecificOptions().SetValue("UseUnicode", FUseUnicode);
}

void TSqliteDBLogonOption::SetConnectionDefaults(TUniConnection& connection) const {
  connection.SpecificOptions().SetValue("Direct", "True");
  connection.SpecificOptions().SetValue("NativeDate", "False");
}

void TSqliteDBLogonOption::ReadValues(const TLogonStore& store) {
  TDBLogonOption::ReadValues(store);
  // The base class reads its values first; the path is then passed through the store's
  // ResolvePath.
  FDatabase = store.ResolvePath(store.ReadString("Database", ""));
}

std::string TSqliteDBLogonOption::GetPasswordLabel() const {
  // An empty path stays empty rather than becoming the working directory.
  if (FDatabase.empty()) return FDatabase;
  std::error_code error;
  // For example, "db/../a.sqlite" with /work as the working directory gives "/work/a.sqlite"; if
  // absolute() fails, the path is returned as given.
  const std::filesystem::path path = std::filesystem::absolute(FDatabase, error);
  return error ? FDatabase : path.lexically_normal().string();
}

void TSqliteDBLogonOption::WriteValues(TLogonStore& store) const {
  TDBLogonOption::WriteValues(store);
  store.Write("Database", FDatabase);
}
