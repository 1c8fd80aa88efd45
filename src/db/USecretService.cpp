#include "USecretService.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "UException.h"

namespace {

// The few types and functions of the Secret Service library's documented C
// interface that are used here, declared as that interface describes them
// (GLib's gboolean is an int; its enums are ints).
namespace lib {

struct GError {
  std::uint32_t domain;
  int code;
  char* message;
};

constexpr int kAttributeString = 0;  // SECRET_SCHEMA_ATTRIBUTE_STRING
constexpr int kSchemaNone = 0;       // SECRET_SCHEMA_NONE

struct SchemaAttribute {
  const char* name;
  int type;
};

struct Schema {
  const char* name;
  int flags;
  SchemaAttribute attributes[32];
  int reserved;
  void* reserved1;
  void* reserved2;
  void* reserved3;
  void* reserved4;
  void* reserved5;
  void* reserved6;
  void* reserved7;
};

// secret_password_store_sync(schema, collection, label, password,
// cancellable, error, attribute name, value, ..., NULL)
using StoreSync = int (*)(const Schema*, const char*, const char*, const char*, void*, GError**,
                          ...);
// secret_password_lookup_sync(schema, cancellable, error, name, value, ..., NULL)
using LookupSync = char* (*)(const Schema*, void*, GError**, ...);
// secret_password_free: wipes and frees a looked-up password.
using PasswordFree = void (*)(char*);
// g_error_free, from GLib, which the library itself loads.
using ErrorFree = void (*)(GError*);

}  // namespace lib

constexpr const char* kLibraryName = "libsecret-1.so.0";
constexpr const char* kItemAttribute = "item";

const lib::Schema& PasswordSchema() {
  static const lib::Schema schema = [] {
    lib::Schema s{};
    s.name = "tabulo.StoredPassword";
    s.flags = lib::kSchemaNone;
    s.attributes[0] = {kItemAttribute, lib::kAttributeString};
    return s;
  }();
  return schema;
}

struct TLibrary {
  lib::StoreSync Store = nullptr;
  lib::LookupSync Lookup = nullptr;
  lib::PasswordFree Free = nullptr;
  lib::ErrorFree FreeError = nullptr;
  std::string Problem;  // why it is not loaded; empty when it is
};

// Loaded once and kept for the life of the process (the library starts
// threads of its own, so it is never unloaded).
const TLibrary& Library() {
  static TLibrary library;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      library.Problem = std::string("the Secret Service library ") + kLibraryName +
                        " cannot be loaded (" + (why ? why : "not found") +
                        "); install it (on Debian the package libsecret-1-0)";
      return;
    }
    library.Store = reinterpret_cast<lib::StoreSync>(::dlsym(handle, "secret_password_store_sync"));
    library.Lookup =
        reinterpret_cast<lib::LookupSync>(::dlsym(handle, "secret_password_lookup_sync"));
    library.Free = reinterpret_cast<lib::PasswordFree>(::dlsym(handle, "secret_password_free"));
    library.FreeError = reinterpret_cast<lib::ErrorFree>(::dlsym(handle, "g_error_free"));
    if (!library.Store || !library.Lookup || !library.Free || !library.FreeError)
      library.Problem = std::string("the Secret Service library ") + kLibraryName +
                        " lacks the functions this program calls; install a current one";
  });
  return library;
}

// The message of a library error, which is then freed.
std::string TakeMessage(const TLibrary& library, lib::GError* error) {
  if (!error) return "no reason given";
  std::string message = error->message ? error->message : "no reason given";
  library.FreeError(error);
  return message;
}

bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat st;
  return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

std::string TSecretService::Unavailable() {
  const TLibrary& library = Library();
  if (!library.Problem.empty()) return library.Problem;
  if (!HasSessionBus())
    return "this process has no D-Bus session bus (as under cron, a service or an ssh login), "
           "so the desktop's Secret Service cannot be reached";
  return std::string();
}

void TSecretService::Store(const std::string& item, const std::string& label,
                           std::string_view password) {
  if (std::string why = Unavailable(); !why.empty()) throw Exception(why);
  const TLibrary& library = Library();
  const std::string text(password);
  lib::GError* error = nullptr;
  const int stored = library.Store(&PasswordSchema(), nullptr, label.c_str(), text.c_str(), nullptr,
                                   &error, kItemAttribute, item.c_str(), nullptr);
  if (!stored)
    throw Exception("the keyring did not store it (" + TakeMessage(library, error) + ")");
}

std::string TSecretService::Lookup(const std::string& item) {
  if (std::string why = Unavailable(); !why.empty()) throw Exception(why);
  const TLibrary& library = Library();
  lib::GError* error = nullptr;
  char* found =
      library.Lookup(&PasswordSchema(), nullptr, &error, kItemAttribute, item.c_str(), nullptr);
  if (error) {
    if (found) library.Free(found);
    throw Exception("the keyring did not give it (" + TakeMessage(library, error) + ")");
  }
  if (!found)
    throw Exception(
        "the keyring holds no such item (the password was stored by another user or on "
        "another computer, or the item was deleted from the keyring)");
  std::string password(found);
  library.Free(found);
  return password;
}
