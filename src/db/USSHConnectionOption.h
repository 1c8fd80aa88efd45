// The SSH tunnel settings of a logon: stored with the logon and read back
// unchanged. Plain data, copied field by field.
#pragma once

#include <string>

class TSSHConnectionOption {
 public:
  static constexpr int kDefaultPort = 22;

  std::string Host;
  int Port = kDefaultPort;
  std::string UserName;
  bool SavePassword = false;
  // Plain text in memory; enciphered when stored.
  std::string Password;
  // The stored password was enciphered (set on read).
  bool PasswordEncrypted = false;

  bool operator==(const TSSHConnectionOption&) const = default;
};
