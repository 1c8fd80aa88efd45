/*
 * Enciphers and authenticates SQLite pages with OpenSSL, both in the program's own format and in
 * the two SQLCipher families. Two tables hold what each algorithm and each family needs: cipher
 * name, key size, digest, iterations, reserve and default page size. DeriveKeys turns a password
 * and salt into a shared TKeys, running PBKDF2 once and reusing a master key that a live
 * derivation scope of this thread already holds. TPageCipher takes those keys and sets up its
 * cipher and MAC contexts once, then reuses them for every page. Each page keeps a random IV and a
 * truncated HMAC in its reserved tail, and DecryptPage checks that MAC before it deciphers
 * anything.
 */
#include "UPageCipher.h"

#include <atomic>

#include <cstring>
#include <vector>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include "UException.h"
#include "UStrUtils.h"

namespace {

// One row per algorithm name. Legacy marks ciphers that need OpenSSL's legacy provider, and Stream
// marks RC4, which is keyed afresh for each page. KeySize is compared with the cipher context's
// key length in the constructor.
struct TAlgorithmInfo {
  TCipherAlgorithm Algorithm;
  const char* Name;
  const char* CipherName;
  size_t KeySize;
  bool Legacy;
  bool Stream;
  TCipherFamily Family;
};

// The names in the order in which a logon tries them.
constexpr TAlgorithmInfo kAlgorithms[] = {
    {TCipherAlgorithm::TripleDes, "leTripleDES", "DES-EDE3-CBC", 24, false, false,
     TCipherFamily::Tabulo},
    {TCipherAlgorithm::Blowfish, "leBlowfish", "BF-CBC", 16, true, false, TCipherFamily::Tabulo},
    {TCipherAlgorithm::Aes128, "leAES128", "AES-128-CBC", 16, false, false, TCipherFamily::Tabulo},
    {TCipherAlgorithm::Aes192, "leAES192", "AES-192-CBC", 24, false, false, TCipherFamily::Tabulo},
    {TCipherAlgorithm::Aes256, "leAES256", "AES-256-CBC", 32, false, false, TCipherFamily::Tabulo},
    {TCipherAlgorithm::Cast128, "leCast128", "CAST5-CBC", 16, true, false, TCipherFamily::Tabulo},
    {TCipherAlgorithm::Rc4, "leRC4", "RC4", 16, true, true, TCipherFamily::Tabulo},
    {TCipherAlgorithm::SqlCipher4, "SQLCipher 4", "AES-256-CBC", 32, false, false,
     TCipherFamily::SqlCipher4},
    {TCipherAlgorithm::SqlCipher3, "SQLCipher 3", "AES-256-CBC", 32, false, false,
     TCipherFamily::SqlCipher3},
};

// What sets the families apart: the digest of the key derivation and of
// the page MAC, the iterations, the length of the MAC and the reserved
// bytes (IV and MAC rounded up to the AES block), the default page size.
struct TFamilyInfo {
  // Reserve is IV plus tag rounded up to the AES block. For SQLCipher 4 that is 16 + 64 = 80, and
  // for SQLCipher 3 it is 16 + 20 = 36, which rounds up to 48. A PageSize of 0 (own format) means
  // the family sets no default.
  TCipherFamily Family;
  const char* Digest;
  uint32_t Iterations;
  size_t SaltSize;
  size_t TagSize;
  size_t Reserve;
  uint32_t PageSize;
};

// SaltSize decides how much of the salt PBKDF2 reads. A SQLCipher family reads only the first
// kSqlCipherSaltSize bytes, the ones stored at the start of page 1.
constexpr TFamilyInfo kFamilies[] = {
    {TCipherFamily::Tabulo, "SHA256", kDefaultKdfIterations, TPageCipher::kSaltSize,
     TPageCipher::kTagSize, TPageCipher::kReserveSize, 0},
    {TCipherFamily::SqlCipher4, "SHA512", 256000, TPageCipher::kSqlCipherSaltSize, 64, 80, 4096},
    {TCipherFamily::SqlCipher3, "SHA1", 64000, TPageCipher::kSqlCipherSaltSize, 20, 48, 1024},
};

// XOR mask of the salt from which a SQLCipher file's MAC key is derived,
// and the iterations of that derivation.
constexpr unsigned char kSqlCipherHmacSaltMask = 0x3a;
// The SQLCipher MAC key is derived from the cipher key itself, so this second PBKDF2 run stays
// cheap.
constexpr uint64_t kSqlCipherHmacKdfIterations = 2;

// The first 16 bytes of every plain SQLite database.
constexpr unsigned char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                            'o', 'r', 'm', 'a', 't', ' ', '3', 0};

// Bytes of RC4 key stream thrown away after keying, against its known biases
// at the start of the stream.
constexpr size_t kRc4Discard = 1024;

// An algorithm missing from the table falls back to the leAES256 row rather than failing.
const TAlgorithmInfo& Info(TCipherAlgorithm algorithm) {
  for (const auto& info : kAlgorithms)
    if (info.Algorithm == algorithm) return info;
  return kAlgorithms[4];
}

// An unknown family falls back to the own-format row.
const TFamilyInfo& FamilyInfo(TCipherFamily family) {
  for (const auto& info : kFamilies)
    if (info.Family == family) return info;
  return kFamilies[0];
}

// All our cryptography runs in a library context of its own with OpenSSL's
// default provider, so that loading the legacy provider never changes what
// the rest of the process gets from OpenSSL. Both are set up once, thread-safe
// through static initialisation, and live as long as the process.
OSSL_LIB_CTX* BaseContext() {
  // A null context means the default provider could not be loaded. ContextFor turns that into an
  // exception, and NewSalt and Hmac also fail without it.
  static OSSL_LIB_CTX* const ctx = [] {
    OSSL_LIB_CTX* c = OSSL_LIB_CTX_new();
    if (c != nullptr && OSSL_PROVIDER_load(c, "default") == nullptr) {
      OSSL_LIB_CTX_free(c);
      c = nullptr;
    }
    return c;
  }();
  return ctx;
}

// The load is tried only once, and a failure is remembered for the life of the process. Only a
// legacy algorithm triggers the attempt, through ContextFor.
bool LegacyLoaded() {
  static const bool loaded =
      BaseContext() != nullptr && OSSL_PROVIDER_load(BaseContext(), "legacy") != nullptr;
  return loaded;
}

OSSL_LIB_CTX* ContextFor(const TAlgorithmInfo& info) {
  OSSL_LIB_CTX* ctx = BaseContext();
  if (ctx == nullptr) throw Exception("OpenSSL's default provider could not be loaded.");
  if (info.Legacy && !LegacyLoaded())
    throw Exception(std::string("The encryption algorithm ") + info.Name +
                    " needs OpenSSL's legacy provider, which could not be loaded.");
  return ctx;
}

EVP_CIPHER* FetchCipher(const TAlgorithmInfo& info) {
  // The caller owns the returned cipher and frees it with EVP_CIPHER_free.
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(ContextFor(info), info.CipherName, nullptr);
  if (cipher == nullptr)
    throw Exception(std::string("The encryption algorithm ") + info.Name +
                    " is not available in this OpenSSL.");
  return cipher;
}

// HMAC-SHA256 of data under key; out receives 32 bytes.
bool Hmac(const unsigned char* key, size_t keySize, const unsigned char* data, size_t size,
          unsigned char* out) {
  size_t outSize = 0;
  // The output size is fixed at 32, so the call fails unless exactly one SHA-256 digest comes
  // back.
  return EVP_Q_mac(BaseContext(), "HMAC", nullptr, "SHA256", nullptr, key, keySize, data, size, out,
                   32, &outSize) != nullptr &&
         outSize == 32;
}

// HMAC of label + name under key, the way every sub-key is derived from the
// master key.
void DeriveSubKey(const unsigned char* master, size_t masterSize, const std::string& label,
                  std::array<unsigned char, 32>& out) {
  // The label includes the algorithm name, for example "cipher key:leAES128". Algorithms that
  // share a master key therefore still get different sub-keys.
  if (!Hmac(master, masterSize, reinterpret_cast<const unsigned char*>(label.data()), label.size(),
            out.data()))
    throw Exception("The encryption key could not be derived.");
}

EVP_MAC_CTX* NewHmacContext(const unsigned char* key, size_t keySize, const char* digestName) {
  EVP_MAC* mac = EVP_MAC_fetch(BaseContext(), "HMAC", nullptr);
  if (mac == nullptr) return nullptr;
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  // The context keeps its own reference to the MAC, so the fetched handle can be freed right away.
  EVP_MAC_free(mac);
  if (ctx == nullptr) return nullptr;
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName), 0),
      OSSL_PARAM_END};
  // The key is set here once. Later EVP_MAC_init calls with a null key, in Tag and Crypt, reuse it
  // for each page.
  if (EVP_MAC_init(ctx, key, keySize, params) != 1) {
    EVP_MAC_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

// Keys live in shared_ptr copies across files and connections, and they are wiped only when the
// last owner releases them.
TPageCipher::TKeys::~TKeys() {
  OPENSSL_cleanse(CipherKey.data(), CipherKey.size());
  OPENSSL_cleanse(MacKey.data(), MacKey.size());
}

std::optional<TCipherAlgorithm> TPageCipher::AlgorithmByName(std::string_view name) {
  for (const auto& info : kAlgorithms)
    if (SameText(name, info.Name)) return info.Algorithm;
  return std::nullopt;
}

const char* TPageCipher::AlgorithmName(TCipherAlgorithm algorithm) { return Info(algorithm).Name; }

TCipherFamily TPageCipher::Family(TCipherAlgorithm algorithm) { return Info(algorithm).Family; }

size_t TPageCipher::ReserveSize(TCipherAlgorithm algorithm) {
  return FamilyInfo(Family(algorithm)).Reserve;
}

uint32_t TPageCipher::DefaultIterations(TCipherAlgorithm algorithm) {
  return FamilyInfo(Family(algorithm)).Iterations;
}

uint32_t TPageCipher::DefaultPageSize(TCipherAlgorithm algorithm) {
  return FamilyInfo(Family(algorithm)).PageSize;
}

// The whole TSalt is random. For a SQLCipher file the caller zeroes everything past
// kSqlCipherSaltSize, since only those bytes are stored.
TPageCipher::TSalt TPageCipher::NewSalt() {
  TSalt salt{};
  if (BaseContext() == nullptr || RAND_bytes_ex(BaseContext(), salt.data(), salt.size(), 0) != 1)
    throw Exception("OpenSSL could not produce random bytes.");
  return salt;
}

namespace {

// Counts every slow PBKDF2 run of the password, across all threads. KdfRuns exposes it, so callers
// can see whether derivation scopes saved work.
std::atomic<uint64_t> gKdfRuns{0};

// PBKDF2 with the given digest; out is cleansed when it fails.
void Pbkdf2(const unsigned char* password, size_t passwordSize, const unsigned char* salt,
            size_t saltSize, uint64_t iterations, const char* digestName,
            std::array<unsigned char, 32>& out) {
  EVP_KDF* kdf = EVP_KDF_fetch(BaseContext(), "PBKDF2", nullptr);
  EVP_KDF_CTX* kctx = kdf != nullptr ? EVP_KDF_CTX_new(kdf) : nullptr;
  EVP_KDF_free(kdf);
  if (kctx == nullptr) throw Exception("The key derivation function is not available.");
  // OSSL_PARAM only points at iterations, password and salt, and all of them stay alive until
  // EVP_KDF_derive has returned.
  const OSSL_PARAM params[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
                                        const_cast<unsigned char*>(password), passwordSize),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<unsigned char*>(salt),
                                        saltSize),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &iterations),
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>(digestName), 0),
      OSSL_PARAM_END};
  const bool derived = EVP_KDF_derive(kctx, out.data(), out.size(), params) == 1;
  EVP_KDF_CTX_free(kctx);
  if (!derived) {
    OPENSSL_cleanse(out.data(), out.size());
    throw Exception("The encryption key could not be derived.");
  }
}

// The slow derivation of the password: the master key all keys of a family
// come from (for the SQLCipher families the cipher key itself).
void DeriveMaster(const std::string& password, const TPageCipher::TSalt& salt,
                  const TFamilyInfo& family, uint64_t iterations,
                  std::array<unsigned char, 32>& master) {
  ++gKdfRuns;
  Pbkdf2(reinterpret_cast<const unsigned char*>(password.data()), password.size(), salt.data(),
         family.SaltSize, iterations, family.Digest, master);
}

// Innermost live scope of this thread, the head of a stack linked through Outer_. A scope must be
// destroyed in reverse order of creation, or the head would point at a dead scope.
thread_local TPageCipher::TDerivationScope* gDerivationScope = nullptr;

}  // namespace

// A cached master key and the inputs it came from. The password and master are wiped on Clear and
// on destruction, so a scope holds secrets only while it lives.
struct TPageCipher::TDerivationScope::TState {
  bool Has = false;
  TCipherFamily Family = TCipherFamily::Tabulo;
  std::string Password;
  TSalt Salt{};
  uint64_t Iterations = 0;
  std::array<unsigned char, 32> Master{};

  void Clear() {
    if (!Password.empty()) OPENSSL_cleanse(Password.data(), Password.size());
    Password.clear();
    OPENSSL_cleanse(Master.data(), Master.size());
    Has = false;
  }
  ~TState() { Clear(); }
};

TPageCipher::TDerivationScope::TDerivationScope()
    : State_(std::make_unique<TState>()), Outer_(gDerivationScope) {
  // Pushes this scope so DeriveKeys sees it. The destructor pops it back to Outer_.
  gDerivationScope = this;
}

TPageCipher::TDerivationScope::~TDerivationScope() { gDerivationScope = Outer_; }

uint64_t TPageCipher::KdfRuns() { return gKdfRuns; }

std::shared_ptr<const TPageCipher::TKeys> TPageCipher::DeriveKeys(TCipherAlgorithm algorithm,
                                                                  const std::string& password,
                                                                  const TSalt& salt,
                                                                  uint32_t iterations,
                                                                  bool bindsPageNumber) {
  const TAlgorithmInfo& info = Info(algorithm);
  const TFamilyInfo& family = FamilyInfo(info.Family);
  // Fails here for a cipher that is missing or needs an unloadable legacy provider, before the
  // slow PBKDF2 run. The fetched cipher is dropped at once.
  EVP_CIPHER_free(FetchCipher(info));  // fails early when the cipher is missing

  // An iteration count of 0 is treated as 1, so a damaged or unset count never reaches PBKDF2 as
  // zero.
  uint64_t iter = iterations == 0 ? 1 : iterations;
  std::array<unsigned char, 32> master{};
  // Scopes nest: any live scope of this thread may hold the derivation, and
  // a new one is kept by all of them.
  const TDerivationScope::TState* found = nullptr;
  for (const TDerivationScope* s = gDerivationScope; s && !found; s = s->Outer_) {
    const TDerivationScope::TState& st = *s->State_;
    // The key does not include the algorithm, only family, iterations, salt and password. A logon
    // trying leAES128 and then leAES256 on the same header therefore pays for PBKDF2 once.
    if (st.Has && st.Family == info.Family && st.Iterations == iter && st.Salt == salt &&
        st.Password == password)
      found = &st;
  }
  if (found) {
    master = found->Master;
  } else {
    DeriveMaster(password, salt, family, iter, master);
    // The new master replaces whatever every live scope held, inner and outer alike, so each of
    // them now caches the latest derivation.
    for (TDerivationScope* s = gDerivationScope; s; s = s->Outer_) {
      TDerivationScope::TState& st = *s->State_;
      st.Clear();
      st.Family = info.Family;
      st.Password = password;
      st.Salt = salt;
      st.Iterations = iter;
      st.Master = master;
      st.Has = true;
    }
  }

  auto keys = std::make_shared<TKeys>();
  keys->Algorithm = algorithm;
  keys->Iterations = static_cast<uint32_t>(iter);
  keys->Salt = salt;
  // SQLCipher pages always carry their page number in the MAC. Own-format files bind it only from
  // format version 2.
  keys->BindsPageNumber = bindsPageNumber || info.Family != TCipherFamily::Tabulo;
  if (info.Family != TCipherFamily::Tabulo) {
    // In a SQLCipher family, PBKDF2's output is the cipher key. The MAC key comes from a second
    // PBKDF2 over that key, with the masked salt and the family digest.
    keys->CipherKey = master;
    OPENSSL_cleanse(master.data(), master.size());
    std::array<unsigned char, kSqlCipherSaltSize> macSalt{};
    for (size_t i = 0; i < macSalt.size(); ++i)
      macSalt[i] = static_cast<unsigned char>(salt[i] ^ kSqlCipherHmacSaltMask);
    Pbkdf2(keys->CipherKey.data(), keys->CipherKey.size(), macSalt.data(), macSalt.size(),
           kSqlCipherHmacKdfIterations, family.Digest, keys->MacKey);
    return keys;
  }
  // The master is wiped on both paths, even when a sub-key derivation throws.
  try {
    // The algorithm's name takes part, so the same password under another
    // algorithm gives other keys and fails the key check.
    DeriveSubKey(master.data(), master.size(), std::string("cipher key:") + info.Name,
                 keys->CipherKey);
    DeriveSubKey(master.data(), master.size(), std::string("mac key:") + info.Name, keys->MacKey);
  } catch (...) {
    OPENSSL_cleanse(master.data(), master.size());
    throw;
  }
  OPENSSL_cleanse(master.data(), master.size());
  return keys;
}

TPageCipher::TCheck TPageCipher::CheckValue(const TKeys& keys, const unsigned char* data,
                                            size_t size) {
  static constexpr char kLabel[] = "key check:";
  // The input is the label followed by the data. With the header's checked bytes as data, a wrong
  // key gives a different value.
  std::vector<unsigned char> input(kLabel, kLabel + sizeof(kLabel) - 1);
  input.insert(input.end(), data, data + size);
  TCheck check{};
  if (!Hmac(keys.MacKey.data(), keys.MacKey.size(), input.data(), input.size(), check.data()))
    throw Exception("The encryption key could not be checked.");
  return check;
}

// Keys are shared, not copied. They must outlive every page operation, and Keys_ keeps them alive.
TPageCipher::TPageCipher(std::shared_ptr<const TKeys> keys) : Keys_(std::move(keys)) {
  const TAlgorithmInfo& info = Info(Keys_->Algorithm);
  const TFamilyInfo& family = FamilyInfo(info.Family);
  Family_ = info.Family;
  Reserve_ = family.Reserve;
  TagSize_ = family.TagSize;
  Stream_ = info.Stream;
  Cipher_ = FetchCipher(info);
  EncCtx_ = EVP_CIPHER_CTX_new();
  DecCtx_ = EVP_CIPHER_CTX_new();
  // The program's own layout signs with HMAC-SHA256 whatever the family
  // digest of its key derivation; SQLCipher with the family's digest.
  TagMac_ = NewHmacContext(Keys_->MacKey.data(), Keys_->MacKey.size(), family.Digest);
  // Only RC4 uses this context, which derives each page's key from its IV. It is still built for
  // every algorithm, so a failure here also aborts setup of block ciphers.
  StreamKeyMac_ = NewHmacContext(Keys_->CipherKey.data(), Keys_->CipherKey.size(), "SHA256");
  bool ok =
      EncCtx_ != nullptr && DecCtx_ != nullptr && TagMac_ != nullptr && StreamKeyMac_ != nullptr;
  // Block ciphers are keyed once; each page only sets its IV. RC4 is keyed
  // per page.
  const unsigned char* key = Stream_ ? nullptr : Keys_->CipherKey.data();
  ok = ok && EVP_CipherInit_ex2(EncCtx_, Cipher_, key, nullptr, 1, nullptr) == 1 &&
       EVP_CipherInit_ex2(DecCtx_, Cipher_, key, nullptr, 0, nullptr) == 1;
  if (ok && !Stream_) {
    // Padding is off because each body is a whole number of blocks. For SQLCipher 4 at 4096 bytes
    // the body is 4096 - 80 = 4016, which is 251 AES blocks.
    ok = static_cast<size_t>(EVP_CIPHER_CTX_get_key_length(EncCtx_)) == info.KeySize &&
         EVP_CIPHER_CTX_set_padding(EncCtx_, 0) == 1 && EVP_CIPHER_CTX_set_padding(DecCtx_, 0) == 1;
  }
  // A throwing constructor never runs the destructor, so Release is called here to free whatever
  // was already created.
  if (!ok) {
    Release();
    throw Exception(std::string("The encryption algorithm ") + info.Name + " could not be set up.");
  }
}

TPageCipher::~TPageCipher() { Release(); }

// The pointers are reset to null, so calling Release again frees nothing twice.
void TPageCipher::Release() {
  EVP_CIPHER_CTX_free(EncCtx_);  // frees cleanse the key schedules
  EVP_CIPHER_CTX_free(DecCtx_);
  EVP_MAC_CTX_free(TagMac_);
  EVP_MAC_CTX_free(StreamKeyMac_);
  EVP_CIPHER_free(Cipher_);
  EncCtx_ = DecCtx_ = nullptr;
  TagMac_ = StreamKeyMac_ = nullptr;
  Cipher_ = nullptr;
}

// Only powers of two from 512 to 65536 pass. For example, 4096 passes, but 3072 fails because 3072
// & 3071 is 2048.
bool TPageCipher::IsValidPageSize(size_t size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

size_t TPageCipher::BodyStart(uint32_t pageNo) const {
  // Page 1 of a SQLCipher file starts with its salt, stored in clear. Those 16 bytes are neither
  // enciphered nor covered by the MAC.
  return IsSqlCipher() && pageNo == 1 ? kSqlCipherSaltSize : 0;
}

bool TPageCipher::Tag(const unsigned char* iv, const unsigned char* body, size_t bodySize,
                      uint32_t pageNo, unsigned char* tag) {
  // The page number is hashed as four little-endian bytes, after the IV and the cipher text.
  const unsigned char number[4] = {
      static_cast<unsigned char>(pageNo), static_cast<unsigned char>(pageNo >> 8),
      static_cast<unsigned char>(pageNo >> 16), static_cast<unsigned char>(pageNo >> 24)};
  unsigned char full[EVP_MAX_MD_SIZE];
  size_t outSize = 0;
  // A null key reinitialises with the key given at construction, so one context serves every page
  // in turn.
  bool ok = EVP_MAC_init(TagMac_, nullptr, 0, nullptr) == 1;
  if (IsSqlCipher())  // cipher text, then IV
    ok = ok && EVP_MAC_update(TagMac_, body, bodySize) == 1 &&
         EVP_MAC_update(TagMac_, iv, kIvSize) == 1;
  else  // IV, then cipher text
    ok = ok && EVP_MAC_update(TagMac_, iv, kIvSize) == 1 &&
         EVP_MAC_update(TagMac_, body, bodySize) == 1;
  if (Keys_->BindsPageNumber) ok = ok && EVP_MAC_update(TagMac_, number, sizeof(number)) == 1;
  // The digest is truncated to the family's tag size: all 64 bytes of SHA-512 for SQLCipher 4, and
  // 20 bytes of SHA-1 for SQLCipher 3.
  ok = ok && EVP_MAC_final(TagMac_, full, &outSize, sizeof(full)) == 1 && outSize >= TagSize_;
  if (ok) std::memcpy(tag, full, TagSize_);
  OPENSSL_cleanse(full, sizeof(full));
  return ok;
}

bool TPageCipher::Crypt(EVP_CIPHER_CTX* ctx, const unsigned char* iv, const unsigned char* in,
                        unsigned char* out, size_t size) {
  if (Stream_) {
    // The page key is HMAC-SHA256 of the IV under the cipher key. A fresh random IV on each write
    // therefore never reuses an RC4 key stream.
    unsigned char pageKey[32];
    size_t keySize = 0;
    bool ok = EVP_MAC_init(StreamKeyMac_, nullptr, 0, nullptr) == 1 &&
              EVP_MAC_update(StreamKeyMac_, iv, kIvSize) == 1 &&
              EVP_MAC_final(StreamKeyMac_, pageKey, &keySize, sizeof(pageKey)) == 1 &&
              EVP_CipherInit_ex2(ctx, nullptr, pageKey, nullptr, -1, nullptr) == 1;
    OPENSSL_cleanse(pageKey, sizeof(pageKey));
    unsigned char discard[kRc4Discard] = {};
    int outLen = 0;
    // Zeros are enciphered into a scratch buffer only to advance the key stream past its first
    // kRc4Discard bytes, and the output is discarded.
    ok = ok && EVP_CipherUpdate(ctx, discard, &outLen, discard, sizeof(discard)) == 1;
    OPENSSL_cleanse(discard, sizeof(discard));
    ok = ok && EVP_CipherUpdate(ctx, out, &outLen, in, static_cast<int>(size)) == 1 &&
         static_cast<size_t>(outLen) == size;
    return ok;
  }
  int outLen = 0;
  int finalLen = 0;
  // Only the IV changes per page; the key schedule set at construction is kept. With padding off,
  // a body that is not a whole number of blocks makes the final step fail.
  return EVP_CipherInit_ex2(ctx, nullptr, nullptr, iv, -1, nullptr) == 1 &&
         EVP_CipherUpdate(ctx, out, &outLen, in, static_cast<int>(size)) == 1 &&
         static_cast<size_t>(outLen) == size &&
         EVP_CipherFinal_ex(ctx, out + outLen, &finalLen) == 1 && finalLen == 0;
}

bool TPageCipher::EncryptPage(const unsigned char* plain, unsigned char* out, size_t size,
                              uint32_t pageNo) {
  if (!IsValidPageSize(size)) return false;
  const size_t bodyStart = BodyStart(pageNo);
  // The reserve sits at the page's end, laid out as IV, then tag, then random filler up to
  // Reserve_. Anything the caller had in its reserve is overwritten.
  const size_t bodyEnd = size - Reserve_;
  unsigned char* iv = out + bodyEnd;
  unsigned char* tag = iv + kIvSize;
  // The whole reserve is random: IV, and padding after the tag.
  if (RAND_bytes_ex(BaseContext(), iv, Reserve_, 0) != 1) return false;
  // On SQLCipher page 1 the file's salt replaces the first 16 bytes of the plain page. The SQLite
  // magic there is thus never written to disk.
  if (bodyStart > 0) std::memcpy(out, Keys_->Salt.data(), bodyStart);
  return Crypt(EncCtx_, iv, plain + bodyStart, out + bodyStart, bodyEnd - bodyStart) &&
         Tag(iv, out + bodyStart, bodyEnd - bodyStart, pageNo, tag);
}

// Checks only the MAC and deciphers nothing, so it can test a guessed key or page size cheaply.
// CRYPTO_memcmp compares in constant time.
bool TPageCipher::VerifyPage(const unsigned char* cipher, size_t size, uint32_t pageNo) {
  if (!IsValidPageSize(size)) return false;
  const size_t bodyStart = BodyStart(pageNo);
  const size_t bodyEnd = size - Reserve_;
  const unsigned char* iv = cipher + bodyEnd;
  const unsigned char* tag = iv + kIvSize;
  unsigned char expected[EVP_MAX_MD_SIZE];
  return Tag(iv, cipher + bodyStart, bodyEnd - bodyStart, pageNo, expected) &&
         CRYPTO_memcmp(expected, tag, TagSize_) == 0;
}

bool TPageCipher::DecryptPage(const unsigned char* cipher, unsigned char* out, size_t size,
                              uint32_t pageNo) {
  // A page that fails its MAC is never deciphered; the caller just gets false. This covers a wrong
  // key, a wrong page number and damaged bytes alike.
  if (!VerifyPage(cipher, size, pageNo)) return false;
  const size_t bodyStart = BodyStart(pageNo);
  const size_t bodyEnd = size - Reserve_;
  if (!Crypt(DecCtx_, cipher + bodyEnd, cipher + bodyStart, out + bodyStart, bodyEnd - bodyStart))
    return false;
  // The salt bytes at the start of SQLCipher page 1 are replaced with SQLite's magic, so SQLite
  // finds its usual header.
  if (bodyStart > 0) std::memcpy(out, kSqliteMagic, bodyStart);
  // The reserve is zeroed, so SQLite never sees the IV or tag in the reserved bytes it set aside.
  std::memset(out + bodyEnd, 0, Reserve_);
  return true;
}
