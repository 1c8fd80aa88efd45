/*
 * Stores and restores a database kind's logon settings. ReadValues and WriteValues move them
 * through a logon store (registry or file): they extend the base values with the Unicode flag and,
 * only when the tunnel is in use, the SSH settings. LoadFromConnection and SaveToConnection move
 * the settings between this object, a live connection and its tunnel.
 */
#include "UDBLogonOption.h"

#include "ULogonStore.h"
#include "USSHConnection.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

TDBLogonOption::TDBLogonOption() : FSSHOption(std::make_unique<TSSHConnectionOption>()) {}

TDBLogonOption::~TDBLogonOption() = default;

std::string TDBLogonOption::GetRegistryKey() const {
  std::string kind = GetDBType();
  // Two provider-style names map to their key names; any other kind is used as it is, so "Sqlite"
  // gives a key ending "SqliteList".
  if (kind == "PostgreSQL") kind = "Postgres";
  if (kind == "SQL Server") kind = "SqlServer";
  return "Software\\Korvane\\" + kind + "List";
}

std::string TDBLogonOption::GetDescription() const {
  return "DBType: " + GetDBType() + ", UseSSH: " + BoolToStr(FUseSSH) +
         ", UseUnicode: " + FUseUnicode;
}

void TDBLogonOption::ReadValues(const TLogonStore& store) {
  TLogonOption::ReadValues(store);
  // A stored value is normalized to "True" or "False". When the value is missing, a registry store
  // gives "0" and a file store gives "False".
  if (auto unicode = store.Read("UseUnicode"))
    FUseUnicode = StrToBoolDef(*unicode, false) ? "True" : "False";
  else
    FUseUnicode = store.IsRegistry() ? "0" : "False";
  FUseSSH = store.ReadBool("UseSSH", false);
  // SSH fields are read only when the tunnel is on; otherwise the SSH option keeps its earlier
  // values.
  if (!FUseSSH) return;
  TSSHConnectionOption& ssh = *FSSHOption;
  ssh.Host = store.ReadString("SSHHost", "");
  ssh.Port = store.ReadInteger("SSHPort", TSSHConnectionOption::kDefaultPort);
  ssh.UserName = store.ReadString("SSHUserName", "");
  ssh.SavePassword = store.ReadBool("SSHSavePassword", false);
  ssh.PasswordEncrypted = store.ReadBool("SSHPasswordEncrypted", false);
  ssh.Password = ReadPassword(store.ReadString("SSHPassword", ""), ssh.PasswordEncrypted);
}

void TDBLogonOption::WriteValues(TLogonStore& store) const {
  TLogonOption::WriteValues(store);
  store.WriteBool("UseUnicode", StrToBoolDef(FUseUnicode, false));
  store.WriteBool("UseSSH", FUseSSH);
  // DBType is written only to stores that are not the registry.
  if (!store.IsRegistry()) store.Write("DBType", GetDBType());
  if (!FUseSSH) return;
  const TSSHConnectionOption& ssh = *FSSHOption;
  store.Write("SSHHost", ssh.Host);
  store.WriteInteger("SSHPort", ssh.Port);
  store.Write("SSHUserName", ssh.UserName);
  store.WriteBool("SSHSavePassword", ssh.SavePassword);
  // The encrypted flag is always written as true, whatever was read.
  store.WriteBool("SSHPasswordEncrypted", true);
  // Example label: "SSH user@host:22".
  const std::string label = "SSH " + ssh.UserName + "@" + ssh.Host + ":" + std::to_string(ssh.Port);
  store.WriteSecret("SSHPassword", StoredPassword(store, ssh.Password, ssh.SavePassword, label));
}

void TDBLogonOption::LoadFromConnection(const TUniConnection& connection,
                                        const TSSHConnection& tunnel) {
  // UseSSH follows whether the tunnel is connected, not a stored flag.
  FUseSSH = tunnel.IsConnected();
  *FSSHOption = tunnel.Option();
  ReadFromConnection(connection);
}

void TDBLogonOption::SaveToConnection(TUniConnection& connection, TSSHConnection& tunnel) const {
  tunnel.Option() = *FSSHOption;
  WriteToConnection(connection);
}

std::string TDBLogonOption::GetConnectionName(const TUniConnection& connection) const {
  std::string name;
  if (!connection.Username().empty()) name += connection.Username() + "@";
  if (!connection.Server().empty()) name += connection.Server() + ":";
  if (connection.Port() > 0) name += IntToStr(connection.Port()) + ":";
  name += connection.Database();
  // Removes a trailing ":" left by an empty database. Example: no user, server "db", port 0 and an
  // empty database give "db:", which becomes "db".
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}
