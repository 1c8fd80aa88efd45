// The logon settings of a database kind: the base settings plus the
// connection's "UseUnicode" option and the SSH tunnel settings, and how the
// settings go into and come out of a data-access connection.
#pragma once

#include <memory>
#include <string>

#include "ULogonOption.h"
#include "USSHConnectionOption.h"

class TUniConnection;
class TSSHConnection;

class TDBLogonOption : public TLogonOption {
 public:
  TDBLogonOption();
  ~TDBLogonOption() override;

  // "Software\Korvane\" + kind + "List" ("PostgreSQL" as "Postgres", "SQL
  // Server" as "SqlServer").
  std::string GetRegistryKey() const override;
  std::string GetDisplayType() const override { return GetDBType(); }
  // "DBType: %s, UseSSH: %s, UseUnicode: %s" (UseSSH as "-1" / "0").
  std::string GetDescription() const override;

  // The kind-specific settings of the connection (database, password,
  // "UseUnicode"), copied from or into it.
  virtual void ReadFromConnection(const TUniConnection& connection) = 0;
  virtual void WriteToConnection(TUniConnection& connection) const = 0;
  // The kind name ("Sqlite").
  virtual std::string GetDBType() const = 0;
  // The tunnel's state and settings, then ReadFromConnection.
  virtual void LoadFromConnection(const TUniConnection& connection, const TSSHConnection& tunnel);
  // The SSH settings into the tunnel, then WriteToConnection.
  virtual void SaveToConnection(TUniConnection& connection, TSSHConnection& tunnel) const;
  // Options every connection of the kind runs with, set once at creation.
  virtual void SetConnectionDefaults(TUniConnection& /*connection*/) const {}
  virtual void AfterConnect(TUniConnection& /*connection*/) {}
  // "user@server:port:database" with the empty parts left out; for SQLite
  // the database path.
  virtual std::string GetConnectionName(const TUniConnection& connection) const;

  // The "UseUnicode" option kept as text, as it came in.
  const std::string& GetUseUnicode() const { return FUseUnicode; }
  void SetUseUnicode(std::string value) { FUseUnicode = std::move(value); }
  bool GetUseSSH() const { return FUseSSH; }
  void SetUseSSH(bool use) { FUseSSH = use; }
  TSSHConnectionOption& GetSSHOption() { return *FSSHOption; }
  const TSSHConnectionOption& GetSSHOption() const { return *FSSHOption; }

 protected:
  void ReadValues(const TLogonStore& store) override;
  void WriteValues(TLogonStore& store) const override;

  std::string FUseUnicode;
  bool FUseSSH = false;
  std::unique_ptr<TSSHConnectionOption> FSSHOption;
};
