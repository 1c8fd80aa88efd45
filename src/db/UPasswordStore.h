// Where stored passwords are kept safe, so that a session file alone gives
// no password away. Two stores, told apart by the stored text's prefix:
//
// - the key file (kSealedPasswordPrefix "kf1:"): the password sealed with
//   AES-256-GCM under a random 256-bit key of the user's own, kept in the
//   key file "password.key" of the per-user settings folder "Tabulo" (mode
//   0600, made on first use). Readable wherever the user's key file is,
//   from cron as well;
// - the desktop keyring (kKeyringPasswordPrefix "kr1:"): the password is
//   an item of the user's Secret Service keyring (TSecretService), labelled
//   with the database file; the stored text is only the item's reference.
//   Readable only where that keyring is reachable and unlocked.
//
// On another account, after the key file is lost, or without the keyring,
// the stored password cannot be read and the user gives it again.
//
// "Security"/"PasswordStore" of "config.ini" chooses where new passwords
// go: "keyfile"; "keyring", which fails (saying why and what to do) rather
// than use another store; "auto" (the default), the keyring when it is
// reachable and takes the password, else the key file. Passwords for
// unattended runs (batch files, scheduled tasks) always go to the key
// file, which cron can read.
//
// Neither prefix can begin a text of the older cipher (lowercase hex), so
// all forms are told apart when read; only new forms are ever written.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kSealedPasswordPrefix = "kf1:";
inline constexpr std::string_view kKeyringPasswordPrefix = "kr1:";

class TPasswordStore {
 public:
  // The key file: "password.key" in GetAppDataFolder("Tabulo").
  static std::string KeyFileName();

  // Who will read a stored password back: a run that a user started (the
  // window, a command line), or an unattended one (cron), which cannot
  // reach the keyring.
  enum class TReader { User, Unattended };

  // True when the stored text is in one of the forms of this store.
  static bool IsSealed(std::string_view stored);

  // The stored text of a password (an empty password gives an empty text),
  // in the store that the setting and the reader choose. The label names
  // what the password opens, the database file as an absolute path (the
  // keyring item's label; one item per label, so saving again replaces it). For the key file: makes
  // the key file when there is none, written to a temporary file of mode 0600 and linked into
  // place, so that processes racing to make it all end up with the one that was linked first.
  // Raises when the key file is damaged or cannot be made, or when the keyring is chosen and does
  // not take the password.
  static std::string Seal(std::string_view plain, const std::string& label = std::string(),
                          TReader reader = TReader::User);

  // The password of a stored text. Raises with the cause: for the key
  // file, naming it, when there is none, when it is damaged, or when the
  // text was sealed under another key (another user's, another computer's)
  // or was altered; for the keyring, when it cannot be reached, is locked
  // or holds no such item. Never makes a key file.
  static std::string Open(std::string_view sealed);
};
