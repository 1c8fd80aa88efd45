// Per-page encryption of database pages with OpenSSL's EVP ciphers, in two
// page layouts:
//
// The program's own layout (the seven algorithms "leTripleDES" ... "leRC4"):
// a page keeps its size; its last kReserveSize bytes (SQLite's reserved bytes
// per page) hold a fresh random IV and a MAC; everything before them is
// enciphered. Block ciphers run in CBC mode with the page's IV; RC4 runs with
// a per-page key derived from the key and the page's nonce. Because every
// write draws a new IV, rewriting a page never reuses a key stream. The MAC
// (HMAC-SHA256, truncated) covers IV and cipher text and, from format
// version 2 on, the page's number, so a page enciphered under another key,
// damaged, or moved to another place of the file is refused instead of
// returning garbage.
//
// The SQLCipher layouts ("SQLCipher 4", "SQLCipher 3"), as SQLCipher
// documents them: AES-256-CBC with a random IV per page write; the reserved
// bytes of a page hold the IV, then an HMAC over cipher text, IV and the page
// number (4 bytes, little-endian), then random padding. The file's 16-byte
// salt takes the place of the first 16 bytes of page 1, which are not
// enciphered (they always read back as SQLite's "SQLite format 3" magic).
// Version 4 derives the key with PBKDF2-HMAC-SHA512 (256,000 iterations) and
// signs with HMAC-SHA512 (80 reserved bytes); version 3 with PBKDF2-HMAC-SHA1
// (64,000 iterations) and HMAC-SHA1 (48 reserved bytes). The MAC key is
// PBKDF2 of the cipher key with the salt XOR 0x3a and 2 iterations.
//
// An older version of the same page put back in its own place passes every
// per-page check, in every layout.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <openssl/types.h>

// Iteration count of the password-based key derivation (PBKDF2-HMAC-SHA256)
// used when a new enciphered file is made. Opening reads the count from the file.
inline constexpr uint32_t kDefaultKdfIterations = 200000;

enum class TCipherAlgorithm {
  TripleDes,
  Blowfish,
  Aes128,
  Aes192,
  Aes256,
  Cast128,
  Rc4,
  SqlCipher4,
  SqlCipher3
};

// Which page layout and key derivation an algorithm belongs to. Keys of one
// family and one password share one run of the slow key derivation.
enum class TCipherFamily { Tabulo, SqlCipher4, SqlCipher3 };

class TPageCipher {
 public:
  static constexpr size_t kSaltSize = 32;
  static constexpr size_t kIvSize = 16;
  // Tag and reserved bytes of the program's own layout.
  static constexpr size_t kTagSize = 16;
  static constexpr size_t kReserveSize = kIvSize + kTagSize;
  // The salt at the start of a SQLCipher file (the first bytes of TSalt).
  static constexpr size_t kSqlCipherSaltSize = 16;
  static constexpr size_t kCheckSize = 32;
  using TSalt = std::array<unsigned char, kSaltSize>;
  using TCheck = std::array<unsigned char, kCheckSize>;

  // Key material derived from one password for one algorithm. Immutable and
  // shared between the files of one database; cleansed when the last user
  // lets go of it.
  class TKeys {
   public:
    TKeys() = default;
    ~TKeys();
    TKeys(const TKeys&) = delete;
    TKeys& operator=(const TKeys&) = delete;

    TCipherAlgorithm Algorithm = TCipherAlgorithm::Aes256;
    uint32_t Iterations = 0;
    // The page MAC covers the page's number (always in the SQLCipher
    // layouts; in the program's own from format version 2 on).
    bool BindsPageNumber = true;
    TSalt Salt{};
    std::array<unsigned char, 32> CipherKey{};
    std::array<unsigned char, 32> MacKey{};
  };

  // The algorithm of a name ("leTripleDES", ..., "leRC4", "SQLCipher 4",
  // "SQLCipher 3"), compared without regard to case; nullopt for any other.
  static std::optional<TCipherAlgorithm> AlgorithmByName(std::string_view name);
  static const char* AlgorithmName(TCipherAlgorithm algorithm);
  static TCipherFamily Family(TCipherAlgorithm algorithm);
  // Reserved bytes per page that the algorithm's layout needs.
  static size_t ReserveSize(TCipherAlgorithm algorithm);
  // The iteration count of a SQLCipher family's key derivation (its files do
  // not store it); for the program's own layout kDefaultKdfIterations.
  static uint32_t DefaultIterations(TCipherAlgorithm algorithm);
  // The page size a new SQLCipher file gets (4096 for version 4, 1024 for
  // version 3), as SQLCipher expects it by default; 0 for the program's own
  // layout, where SQLite's default stands.
  static uint32_t DefaultPageSize(TCipherAlgorithm algorithm);

  static TSalt NewSalt();
  // Derives the keys of a password. Throws Exception when the algorithm's
  // cipher is not available (for example when OpenSSL's legacy provider that
  // holds Blowfish, CAST5 and RC4 cannot be loaded). The message never holds
  // the password.
  // `bindsPageNumber` false gives keys of the program's format version 1
  // (ignored for the SQLCipher families, which always bind it).
  static std::shared_ptr<const TKeys> DeriveKeys(TCipherAlgorithm algorithm,
                                                 const std::string& password, const TSalt& salt,
                                                 uint32_t iterations, bool bindsPageNumber = true);

  // While an object lives, the key derivations of this thread that share a
  // family, password, salt and iteration count share one run of PBKDF2 (the
  // master key does not depend on the algorithm): trying every algorithm on
  // a file costs one derivation per family instead of one per algorithm. The master key is
  // kept only while the object lives and cleansed with it. Scopes nest: one
  // made inside another (a logon inside a caller's scope) finds what the
  // outer one holds, and what it derives is kept by the outer one too.
  class TDerivationScope {
   public:
    TDerivationScope();
    ~TDerivationScope();
    TDerivationScope(const TDerivationScope&) = delete;
    TDerivationScope& operator=(const TDerivationScope&) = delete;

   private:
    friend class TPageCipher;
    struct TState;
    std::unique_ptr<TState> State_;
    TDerivationScope* Outer_ = nullptr;
  };
  // Runs of PBKDF2 in this process so far (for tests and benchmarks).
  static uint64_t KdfRuns();

  // A value that only the right keys produce for the given bytes; stored in a
  // file to tell a wrong password or algorithm at open time.
  static TCheck CheckValue(const TKeys& keys, const unsigned char* data, size_t size);

  // Throws Exception when OpenSSL refuses the algorithm.
  explicit TPageCipher(std::shared_ptr<const TKeys> keys);
  ~TPageCipher();
  TPageCipher(const TPageCipher&) = delete;
  TPageCipher& operator=(const TPageCipher&) = delete;

  // Page sizes that can be enciphered: powers of two from 512 to 65536.
  static bool IsValidPageSize(size_t size);

  // Reserved bytes per page of this cipher's layout.
  size_t ReserveSize() const { return Reserve_; }
  bool IsSqlCipher() const { return Family_ != TCipherFamily::Tabulo; }

  // Enciphers page number `pageNo` (1 for the first) of `size` bytes from
  // plain into out (which may not overlap). The reserved bytes of plain are
  // not stored. False when OpenSSL fails.
  bool EncryptPage(const unsigned char* plain, unsigned char* out, size_t size, uint32_t pageNo);
  // Deciphers page `pageNo`; the reserved bytes of out come back as zeros.
  // False (out undefined) when the MAC does not match: wrong key, damaged
  // page, or a page that belongs to another place.
  bool DecryptPage(const unsigned char* cipher, unsigned char* out, size_t size, uint32_t pageNo);
  // True when page 1 of `size` bytes passes its MAC (the key check of a
  // SQLCipher file, whose page size is found this way).
  bool VerifyPage(const unsigned char* cipher, size_t size, uint32_t pageNo);

 private:
  void Release();
  // The MAC of a page: `body` is the enciphered part, `iv` its IV.
  bool Tag(const unsigned char* iv, const unsigned char* body, size_t bodySize, uint32_t pageNo,
           unsigned char* tag);
  // Where the enciphered part of a page starts (the salt precedes it on page
  // 1 of a SQLCipher file) and how long the tag is.
  size_t BodyStart(uint32_t pageNo) const;
  bool Crypt(EVP_CIPHER_CTX* ctx, const unsigned char* iv, const unsigned char* in,
             unsigned char* out, size_t size);

  std::shared_ptr<const TKeys> Keys_;
  TCipherFamily Family_ = TCipherFamily::Tabulo;
  size_t Reserve_ = kReserveSize;
  size_t TagSize_ = kTagSize;
  bool Stream_ = false;
  EVP_CIPHER* Cipher_ = nullptr;
  EVP_CIPHER_CTX* EncCtx_ = nullptr;
  EVP_CIPHER_CTX* DecCtx_ = nullptr;
  EVP_MAC_CTX* TagMac_ = nullptr;
  EVP_MAC_CTX* StreamKeyMac_ = nullptr;
};
