#include "UPasswordCipher.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "UAppConfig.h"
#include "UException.h"
#include "UStrUtils.h"

namespace {

// UTF-16 code units of a UTF-8 text. A byte that does not start a valid
// sequence becomes U+FFFD, which no stored password can hold. Overlong
// forms, surrogates and values beyond U+10FFFF are not valid: read as the
// character they spell, such a password would be stored as a different
// text than the one given.
std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = (unsigned char)s[i];
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      const unsigned char cc = (unsigned char)s[i + k];
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kLeast[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// UTF-8 of characters U+0000-U+00FF given as bytes.
std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out.push_back(char(b));
    } else {
      out.push_back(char(0xC0 | (b >> 6)));
      out.push_back(char(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

// The DES key: low bytes of the first 8 characters, padded with zero bytes.
std::string DesKey(std::string_view keyText) {
  std::u16string units = Utf8ToUtf16(keyText);
  units.resize(8 > units.size() ? 8 : units.size(), u'\0');
  std::string key(8, '\0');
  for (size_t i = 0; i < 8; ++i) key[i] = char(units[i] & 0xFF);
  return key;
}

// DES lives in OpenSSL's legacy provider. It is loaded into a library
// context of our own so that the rest of the process keeps OpenSSL's default
// set of algorithms.
class TDesEcb {
 public:
  TDesEcb() {
    Ctx_ = OSSL_LIB_CTX_new();
    if (!Ctx_) return;
    Default_ = OSSL_PROVIDER_load(Ctx_, "default");
    Legacy_ = OSSL_PROVIDER_load(Ctx_, "legacy");
    Cipher_ = EVP_CIPHER_fetch(Ctx_, "DES-ECB", nullptr);
  }
  ~TDesEcb() {
    EVP_CIPHER_free(Cipher_);
    if (Legacy_) OSSL_PROVIDER_unload(Legacy_);
    if (Default_) OSSL_PROVIDER_unload(Default_);
    OSSL_LIB_CTX_free(Ctx_);
  }
  TDesEcb(const TDesEcb&) = delete;
  TDesEcb& operator=(const TDesEcb&) = delete;

  static const TDesEcb& Instance() {
    static const TDesEcb des;
    return des;
  }

  // Enciphers or deciphers whole 8-byte blocks.
  std::string Run(std::string_view key, std::string_view data, bool encrypt) const {
    if (!Cipher_)
      throw Exception(
          "Error: DES is not available (the OpenSSL legacy provider cannot be loaded).");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    std::string out(data.size() + 8, '\0');
    int n = 0;
    int tail = 0;
    const bool ok = ctx &&
                    EVP_CipherInit_ex2(ctx.get(), Cipher_, (const unsigned char*)key.data(),
                                       nullptr, encrypt ? 1 : 0, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
                    EVP_CipherUpdate(ctx.get(), (unsigned char*)out.data(), &n,
                                     (const unsigned char*)data.data(), int(data.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx.get(), (unsigned char*)out.data() + n, &tail) == 1;
    if (!ok) throw Exception("Error: DES failed.");
    out.resize(size_t(n + tail));
    return out;
  }

 private:
  OSSL_LIB_CTX* Ctx_ = nullptr;
  OSSL_PROVIDER* Default_ = nullptr;
  OSSL_PROVIDER* Legacy_ = nullptr;
  EVP_CIPHER* Cipher_ = nullptr;
};

}  // namespace

std::string PasswordPassPhrase() {
  const std::string& configured = TAppConfig::Current().PasswordPassPhrase;
  return configured.empty() ? std::string(kDefaultPasswordPassPhrase) : configured;
}

std::string Md5HexUpper(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(char(u & 0xFF));
    bytes.push_back(char(u >> 8));
  }
  bytes.resize(units.size());  // the first n bytes, n = length in characters
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1)
    throw Exception("Error: MD5 failed.");
  return BytesToHex(std::string_view((const char*)digest, len), true);
}

std::string DesEncryptToHex(std::string_view plain, std::string_view keyText) {
  const std::u16string units = Utf8ToUtf16(plain);
  if (!units.empty() && units.back() == u'\0')
    throw Exception("Error: the last char is NULL char.");
  std::string block;
  block.reserve(units.size() + 8);
  for (char16_t u : units) {
    if (u > 0xFF)
      throw Exception(
          "Error: the password holds a character that cannot be stored (only characters up to "
          "U+00FF can).");
    block.push_back(char(u));
  }
  block.resize((block.size() + 7) / 8 * 8, '\0');
  const std::string cipher = TDesEcb::Instance().Run(DesKey(keyText), block, true);
  return BytesToHex(cipher);
}

std::string DesDecryptFromHex(std::string_view hex, std::string_view keyText) {
  std::string bytes;
  // An odd last digit is ignored.
  if (!HexToBytes(hex.substr(0, hex.size() / 2 * 2), bytes))
    throw Exception("Error: not a Hex String");
  bytes.resize(bytes.size() / 8 * 8);  // a trailing partial block is dropped
  std::string plain = TDesEcb::Instance().Run(DesKey(keyText), bytes, false);
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return Latin1ToUtf8(plain);
}

std::string EncryptPassword(std::string_view plain, std::string_view passPhrase) {
  return DesEncryptToHex(plain, Md5HexUpper(passPhrase));
}

std::string DecryptPassword(std::string_view hex, std::string_view passPhrase) {
  return DesDecryptFromHex(hex, Md5HexUpper(passPhrase));
}

std::string EncryptPassword(std::string_view plain) {
  return EncryptPassword(plain, PasswordPassPhrase());
}

std::string DecryptPassword(std::string_view hex) {
  return DecryptPassword(hex, PasswordPassPhrase());
}
