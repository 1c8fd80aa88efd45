/*
 * Turns a plain password into a stored text and back, using either a sealed form under a per-user
 * key file or a reference to an item in the Secret Service keyring. Seal reads the PasswordStore
 * setting and the reader to pick a store. Unattended readers and the keyfile setting go straight
 * to SealWithKeyFile; otherwise the keyring is tried, with a fallback to the key file only under
 * auto. ReadKey reads the key file, and MakeKey creates it only on the sealing path, so Open can
 * fail but never creates a key. Open dispatches on the stored text's prefix.
 */
#include "UPasswordStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "UAppConfig.h"
#include "UAppFolders.h"
#include "UException.h"
#include "UFileUtils.h"
#include "ULog.h"
#include "USecretService.h"
#include "UStrUtils.h"

namespace {

// ParseKeyFile refuses any file whose text does not start with exactly these bytes, so changing
// this line makes every existing key file read as damaged.
constexpr std::string_view kKeyFileHeader = "tabulo password key 1\n";
// Sizes in bytes. A sealed text holds nonce (12), body and tag (16), so a 5-byte password becomes
// 33 bytes, or 66 hex digits after the prefix.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// Bound into every sealed text, so that a sealed text of another kind of
// data cannot pass for a password.
constexpr std::string_view kAad = "tabulo stored password 1";

using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void RaiseDamagedKeyFile(const std::string& file, const std::string& why) {
  throw Exception("The password key file \"" + file + "\" is damaged (" + why +
                  "). Passwords stored under it cannot be read any more: move the file away "
                  "(a new one is made when a password is next saved) and give the passwords "
                  "again.");
}

// The key of the key file's text, or a raise for a text that is not one.
std::string ParseKeyFile(const std::string& file, const std::string& text) {
  if (text.compare(0, kKeyFileHeader.size(), kKeyFileHeader) != 0)
    RaiseDamagedKeyFile(file, "it does not begin with the key file's header");
  // What follows the header must be exactly 64 hex digits once trimmed, decoding to 32 bytes.
  // MakeKey writes the digits followed by a newline.
  std::string hex = Trim(text.substr(kKeyFileHeader.size()));
  std::string key;
  // The length check comes first, so a longer hex run is refused before decoding rather than
  // yielding a longer key.
  if (hex.size() != kKeySize * 2 || !HexToBytes(hex, key) || key.size() != kKeySize)
    RaiseDamagedKeyFile(file, "it holds no 256-bit key");
  return key;
}

// The key file's key; empty when there is no key file.
std::string ReadKey(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    // Only a missing file yields the empty key that callers read as absent. Any other stat failure
    // raises, so an unreadable file is not taken for an absent one and replaced with a new key.
    if (errno == ENOENT) return std::string();
    throw Exception("Cannot open \"" + file + "\". " + std::strerror(errno));
  }
  // A directory or other non-regular file at this path is treated as damage, not absence.
  if (!S_ISREG(st.st_mode)) RaiseDamagedKeyFile(file, "it is not a file");
  return ParseKeyFile(file, ReadTextFile(file));
}

// Makes the key file unless another process made it first; either way the
// answer is the key now in place. The new file is complete (and owner-only)
// before it gets its name: link() fails rather than replace a file.
std::string MakeKey(const std::string& file) {
  unsigned char raw[kKeySize];
  if (RAND_bytes(raw, sizeof raw) != 1)
    throw Exception("Cannot create \"" + file + "\". No random bytes for a key.");
  const std::string text =
      std::string(kKeyFileHeader) +
      BytesToHex(std::string_view(reinterpret_cast<const char*>(raw), sizeof raw)) + "\n";
  // The raw key is wiped once it is in hex form; the hex copy in text remains until the function
  // returns.
  OPENSSL_cleanse(raw, sizeof raw);
  std::string tmpl = file + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());  // mode 0600
  if (fd < 0) throw Exception("Cannot create \"" + file + "\". " + std::strerror(errno));
  // fchmod fixes the mode at 0600 whatever mkstemp used, and fsync makes the content durable
  // before the file gets its final name.
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  // errno is saved at once, before close can overwrite it.
  int err = errno;
  // A close failure is reported only when nothing failed earlier, so the first error is the one
  // raised.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // EEXIST means another process linked its key first. That counts as success, and the ReadKey
  // below returns that process's key.
  if (ok && ::link(tmpl.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    ok = false;
    err = errno;
  }
  ::unlink(tmpl.c_str());
  if (!ok) throw Exception("Cannot create \"" + file + "\". " + std::strerror(err));
  // Reading the file back, instead of returning the key just made, lets racing processes agree on
  // one key.
  return ReadKey(file);
}

void Say(const std::string& line) { TLog::GlobalLogger().Debug("Stored passwords: " + line); }

// The keyring item of a label: one per label (per database file), named
// by a digest of it; a password without a label gets an item of its own.
std::string KeyringItem(const std::string& label) {
  unsigned char digest[32];
  // An empty label gets 16 random bytes, so each unlabelled password gets a fresh item and cannot
  // overwrite another.
  if (label.empty()) {
    if (RAND_bytes(digest, 16) != 1)
      throw Exception("Cannot store the password: no random bytes for its keyring item.");
    return BytesToHex(std::string_view(reinterpret_cast<const char*>(digest), 16));
  }
  // The same label always hashes to the same item, so saving again replaces the earlier secret.
  // Only the first 16 of the digest's 32 bytes are used, giving the 32 hex digits that
  // OpenFromKeyring expects.
  const std::string text = "tabulo password of " + label;
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw Exception("Cannot store the password: SHA-256 failed.");
  return BytesToHex(std::string_view(reinterpret_cast<const char*>(digest), 16));
}

std::string SealWithKeyFile(std::string_view plain) {
  const std::string file = TPasswordStore::KeyFileName();
  std::string key = ReadKey(file);
  if (key.empty()) key = MakeKey(file);
  unsigned char nonce[kNonceSize];
  if (RAND_bytes(nonce, sizeof nonce) != 1)
    throw Exception("Cannot store the password: no random bytes.");
  // Layout: nonce, then the body, then the tag. GCM's output has the plaintext's length, so the
  // tag starts at plain.size() within the body.
  std::string out(kNonceSize + plain.size() + kTagSize, '\0');
  std::memcpy(out.data(), nonce, kNonceSize);
  auto* body = reinterpret_cast<unsigned char*>(out.data()) + kNonceSize;
  TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0;
  int tail = 0;
  const bool ok =
      ctx &&
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(kAad.data()),
                        int(kAad.size())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), body, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                        int(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), body + n, &tail) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize), body + plain.size()) == 1;
  // The key is wiped before either the raise or the return.
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) throw Exception("Cannot store the password: AES-256-GCM failed.");
  return std::string(kSealedPasswordPrefix) + BytesToHex(out);
}

std::string OpenWithKeyFile(std::string_view sealed) {
  std::string bytes;
  // Fewer than 28 bytes cannot hold a nonce and a tag. Exactly 28 bytes opens as an empty
  // password.
  if (!HexToBytes(sealed.substr(kSealedPasswordPrefix.size()), bytes) ||
      bytes.size() < kNonceSize + kTagSize)
    throw Exception("The stored password is damaged (it is not a sealed password).");
  const std::string file = TPasswordStore::KeyFileName();
  std::string key = ReadKey(file);
  // An absent key file is reported, not created: creating one here could not open texts sealed
  // under the lost key.
  if (key.empty())
    throw Exception("The stored password cannot be read: there is no password key file \"" + file +
                    "\" (the password was stored by another user or on another computer, or the "
                    "key file was removed).");
  const size_t bodySize = bytes.size() - kNonceSize - kTagSize;
  const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* body = nonce + kNonceSize;
  std::string plain(bodySize, '\0');
  TCipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0;
  int tail = 0;
  unsigned char tag[kTagSize];
  std::memcpy(tag, body + bodySize, kTagSize);
  const bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(key.data()), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(kAad.data()),
                        int(kAad.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &n, body,
                        int(bodySize)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) ==
          1;
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) {
    // On failure the output buffer is wiped, since it may hold unauthenticated bytes.
    OPENSSL_cleanse(plain.data(), plain.size());
    throw Exception(
        "The stored password cannot be read: it was stored under another key than "
        "the one of \"" +
        file + "\" (by another user or on another computer), or it was altered.");
  }
  return plain;
}

// The keyring's reference to the password, which goes to the keyring.
std::string StoreInKeyring(std::string_view plain, const std::string& label) {
  const std::string item = KeyringItem(label);
  const std::string shown = label.empty() ? std::string("a database") : label;
  TSecretService::Store(item, "Tabulo: password of " + shown, plain);
  return std::string(kKeyringPasswordPrefix) + item;
}

std::string OpenFromKeyring(std::string_view stored) {
  const std::string_view item = stored.substr(kKeyringPasswordPrefix.size());
  std::string bytes;
  // A reference must be exactly 32 hex digits, the form KeyringItem produces.
  if (item.size() != 32 || !HexToBytes(item, bytes))
    throw Exception("The stored password is damaged (it is not a reference to a keyring item).");
  try {
    return TSecretService::Lookup(std::string(item));
  } catch (const Exception& e) {
    throw Exception("The stored password cannot be read: it is kept in the desktop keyring, and " +
                    e.Message() + ".");
  }
}

}  // namespace

std::string TPasswordStore::KeyFileName() { return GetAppDataFolder("Tabulo") + "password.key"; }

bool TPasswordStore::IsSealed(std::string_view stored) {
  // substr of a text shorter than a prefix gives a shorter view that compares unequal, so short
  // texts simply fail the test.
  return stored.substr(0, kSealedPasswordPrefix.size()) == kSealedPasswordPrefix ||
         stored.substr(0, kKeyringPasswordPrefix.size()) == kKeyringPasswordPrefix;
}

std::string TPasswordStore::Seal(std::string_view plain, const std::string& label, TReader reader) {
  // An empty password returns before any store is touched, so no key file is created and the
  // keyring is not loaded.
  if (plain.empty()) return std::string();
  const std::string& chosen = TAppConfig::Current().PasswordStore;
  const std::string what = label.empty() ? std::string("a password") : "the password of " + label;
  // This branch is checked before TSecretService::Unavailable, so unattended runs and the keyfile
  // setting never load the keyring library.
  if (reader == TReader::Unattended || chosen == "keyfile") {
    Say(what + " is sealed with the key file " + KeyFileName() +
        (chosen == "keyfile" ? " (PasswordStore=keyfile)." : " (for unattended runs)."));
    return SealWithKeyFile(plain);
  }
  const std::string why = TSecretService::Unavailable();
  if (chosen == "keyring") {
    try {
      // Throwing the unavailability reason inside the try gives it the same explanatory message as
      // a refusal from the keyring.
      if (!why.empty()) throw Exception(why);
      return StoreInKeyring(plain, label);
    } catch (const Exception& e) {
      throw Exception("Cannot store " + what +
                      " in the desktop keyring, where [Security] PasswordStore=keyring of "
                      "config.ini keeps passwords: " +
                      e.Message() +
                      ". Unlock or start the keyring and save again, or set PasswordStore=auto "
                      "(the key file where there is no keyring) or PasswordStore=keyfile.");
    }
  }
  // Under auto, a reachable keyring that refuses the password still leads to the key file, with
  // the refusal logged.
  if (why.empty()) {
    try {
      std::string stored = StoreInKeyring(plain, label);
      Say(what + " is kept in the desktop keyring.");
      return stored;
    } catch (const Exception& e) {
      Say("the keyring did not take " + what + " (" + e.Message() + "); the key file " +
          KeyFileName() + " seals it.");
      return SealWithKeyFile(plain);
    }
  }
  Say(what + " is sealed with the key file " + KeyFileName() + ": " + why + ".");
  return SealWithKeyFile(plain);
}

std::string TPasswordStore::Open(std::string_view sealed) {
  // The keyring prefix is checked first. Any other text IsSealed accepts carries the key-file
  // prefix; texts in neither form, such as the older cipher's hex, are refused.
  if (sealed.substr(0, kKeyringPasswordPrefix.size()) == kKeyringPasswordPrefix)
    return OpenFromKeyring(sealed);
  if (!IsSealed(sealed)) throw Exception("The stored password is not in the sealed form.");
  return OpenWithKeyFile(sealed);
}
