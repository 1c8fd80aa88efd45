// The logon of one database role (source or target): owns the role's
// connection, the kind's provider, the SSH tunnel object, the logon form and
// the logon settings, and logs on from a session file section or from
// command-line parameters.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UStringList.h"

class TUniConnection;
class TUniProvider;
class TSSHConnection;
class TDBLogonForm;
class TDBLogonOption;

class TDBLogon {
 public:
  // Creates the kind's provider, connection, tunnel and logon settings by
  // name and applies the kind's connection defaults. Raises when a class of
  // the kind is not registered.
  explicit TDBLogon(std::string kind);
  ~TDBLogon();
  TDBLogon(const TDBLogon&) = delete;
  TDBLogon& operator=(const TDBLogon&) = delete;

  const std::string& GetDBType() const { return FDBType; }
  // The kind's logon form, handed the connection, tunnel and settings.
  // Created on first request: only window mode asks for it, and the
  // command line must not build windows.
  TDBLogonForm* GetLogonForm();
  TDBLogonOption& GetLogonOption() const { return *FLogonOption; }
  TUniConnection& GetConnection() const { return *FConnection; }
  TSSHConnection& GetSSHConnection() const { return *FSSHConnection; }

  // A password given for the run (password_env=): it replaces the stored
  // or given one at every later logon from a section or from parameters.
  void SetGivenPassword(std::optional<std::string> password) {
    FGivenPassword = std::move(password);
  }

  // Asked for the password of a database (its path the argument) whose
  // stored password cannot be read and none was given; it answers nothing
  // when it cannot ask. Not set: never asked.
  using TPasswordAsker = std::function<std::optional<std::string>(const std::string& database)>;
  void SetPasswordAsker(TPasswordAsker ask) { FAskPassword = std::move(ask); }

  // Reads the settings from the section and connects. A failure raises
  // "Can not via ini login database " + database + ". " + the reason (for
  // the tunnel: ". At SSH connect: " + the reason). A stored password that
  // cannot be read (and none given or typed at the asker) fails before
  // connecting, saying how to give the password.
  bool LogonFromIni(const std::string& fileName, const std::string& section);
  // Takes the settings from "name=value" parameters and connects; a
  // failure raises "Can not via cmd login database " + database + ". " +
  // the reason.
  bool LogonFromParams(const TStringList& params);
  // Makes sure the connection is open before a session runs: probes it
  // where the kind has a probe statement, else opens it when closed. A
  // failure is logged and shown to the user, not raised.
  bool EnsureConnected();
  std::string GetConnectionName() const;
  // Disconnects, then closes the tunnel.
  void Disconnect();
  bool IsConnected() const;

 private:
  void CreateProvider();
  void OpenTunnel();
  // Connects; a failure raises "Can not via " + source + " login database
  // " + database + ". " + the reason.
  bool ConnectVia(const std::string& source);

  std::string FDBType;
  std::unique_ptr<TUniProvider> FProvider;
  std::unique_ptr<TSSHConnection> FSSHConnection;
  std::unique_ptr<TDBLogonOption> FLogonOption;
  std::unique_ptr<TDBLogonForm> FLogonForm;
  std::unique_ptr<TUniConnection> FConnection;
  std::optional<std::string> FGivenPassword;
  TPasswordAsker FAskPassword;
};
