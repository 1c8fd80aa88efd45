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
#include "UStrUtils.h"

namespace {

constexpr std::string_view kKeyFileHeader = "tabulo password key 1\n";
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
  std::string hex = Trim(text.substr(kKeyFileHeader.size()));
  std::string key;
  if (hex.size() != kKeySize * 2 || !HexToBytes(hex, key) || key.size() != kKeySize)
    RaiseDamagedKeyFile(file, "it holds no 256-bit key");
  return key;
}

// The key file's key; empty when there is no key file.
std::string ReadKey(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string();
    throw Exception("Cannot open \"" + file + "\". " + std::strerror(errno));
  }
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
  OPENSSL_cleanse(raw, sizeof raw);
  std::string tmpl = file + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmpl.data());  // mode 0600
  if (fd < 0) throw Exception("Cannot create \"" + file + "\". " + std::strerror(errno));
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::link(tmpl.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    ok = false;
    err = errno;
  }
  ::unlink(tmpl.c_str());
  if (!ok) throw Exception("Cannot create \"" + file + "\". " + std::strerror(err));
  return ReadKey(file);
}

// The store in effect; the key file is the only one this build has.
void SayWhichStore() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string& chosen = TAppConfig::Current().PasswordStore;
    TLog::GlobalLogger().Debug(
        "Stored passwords: PasswordStore=" + (chosen.empty() ? std::string("auto") : chosen) +
        "; no keyring support is built in, so passwords are sealed with the key file " +
        TPasswordStore::KeyFileName() + ".");
  });
}

}  // namespace

std::string TPasswordStore::KeyFileName() { return GetAppDataFolder("Tabulo") + "password.key"; }

bool TPasswordStore::IsSealed(std::string_view stored) {
  return stored.substr(0, kSealedPasswordPrefix.size()) == kSealedPasswordPrefix;
}

std::string TPasswordStore::Seal(std::string_view plain) {
  if (plain.empty()) return std::string();
  SayWhichStore();
  const std::string file = KeyFileName();
  std::string key = ReadKey(file);
  if (key.empty()) key = MakeKey(file);
  unsigned char nonce[kNonceSize];
  if (RAND_bytes(nonce, sizeof nonce) != 1)
    throw Exception("Cannot store the password: no random bytes.");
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
  OPENSSL_cleanse(key.data(), key.size());
  if (!ok) throw Exception("Cannot store the password: AES-256-GCM failed.");
  return std::string(kSealedPasswordPrefix) + BytesToHex(out);
}

std::string TPasswordStore::Open(std::string_view sealed) {
  if (!IsSealed(sealed)) throw Exception("The stored password is not in the sealed form.");
  std::string bytes;
  if (!HexToBytes(sealed.substr(kSealedPasswordPrefix.size()), bytes) ||
      bytes.size() < kNonceSize + kTagSize)
    throw Exception("The stored password is damaged (it is not a sealed password).");
  SayWhichStore();
  const std::string file = KeyFileName();
  std::string key = ReadKey(file);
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
    OPENSSL_cleanse(plain.data(), plain.size());
    throw Exception(
        "The stored password cannot be read: it was stored under another key than "
        "the one of \"" +
        file + "\" (by another user or on another computer), or it was altered.");
  }
  return plain;
}
