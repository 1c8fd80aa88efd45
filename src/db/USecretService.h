// The user's keyring, reached through the Secret Service of the desktop
// session (the D-Bus service "org.freedesktop.secrets", as the desktop's
// keyring daemon provides it) by the system's library for it,
// "libsecret-1.so.0". The library is loaded when first needed, never
// linked: the program builds and runs without it, and then the keyring is
// simply unavailable.
//
// Items are found by one attribute, "item", within this program's schema;
// their label (what the keyring's own tools show) names the database.
// Calls block until the service answers; a locked keyring may first show
// the desktop's unlock prompt. Reasons, returned or raised, are clauses
// (lowercase, no final stop) for the caller to put into its sentence.
#pragma once

#include <string>
#include <string_view>

class TSecretService {
 public:
  // Why the keyring cannot be used at all, or empty when it may be: the library cannot be loaded,
  // or the process has no D-Bus session bus (no DBUS_SESSION_BUS_ADDRESS nor a bus socket in
  // XDG_RUNTIME_DIR), as under cron or a plain ssh login. Never raises.
  static std::string Unavailable();

  // Stores the password as the item "item" in the default collection,
  // replacing one of the same item. Raises with the service's reason (no
  // service on the bus, a locked keyring whose prompt was dismissed).
  static void Store(const std::string& item, const std::string& label, std::string_view password);

  // The password of the item. Raises with the reason when the keyring
  // cannot be asked, and "the keyring holds no such item ..." when it has none
  // (stored by another user, or the item was deleted).
  static std::string Lookup(const std::string& item);
};
