// Where stored passwords are kept safe: a password written to a session
// file or to the recent-logon list is sealed with AES-256-GCM under a
// random 256-bit key of the user's own, kept in the key file
// "password.key" of the per-user settings folder "Tabulo" (mode 0600,
// made on first use). A session file alone therefore gives no password
// away: on another account, or after the key file is lost, the stored
// password cannot be read and the user gives it again.
//
// "Security"/"PasswordStore" of "config.ini" chooses the store: auto (the
// default), keyring or keyfile. This build has no keyring support, so all
// three use the key file (said once in the log, at debug level).
//
// Sealed texts begin with kSealedPasswordPrefix, which no text of the
// older cipher (lowercase hex) can begin with, so both forms are told
// apart when read; only new texts are ever written in the sealed form.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kSealedPasswordPrefix = "kf1:";

class TPasswordStore {
 public:
  // The key file: "password.key" in GetAppDataFolder("Tabulo").
  static std::string KeyFileName();

  // True when the stored text is in the sealed form.
  static bool IsSealed(std::string_view stored);

  // The sealed text of a password (an empty password gives an empty text).
  // Makes the key file when there is none: written to a temporary file of
  // mode 0600 and linked into place, so that processes racing to make it
  // all end up with the one that was linked first. Raises when the key file
  // is damaged or cannot be made.
  static std::string Seal(std::string_view plain);

  // The password of a sealed text. Raises, naming the key file and the
  // cause, when there is no key file, when it is damaged, or when the text
  // was sealed under another key (another user's, another computer's) or
  // was altered. Never makes a key file.
  static std::string Open(std::string_view sealed);
};
