// Per-page encryption of database pages with OpenSSL's EVP ciphers.
//
// A page keeps its size. Its last kReserveSize bytes (SQLite's reserved bytes
// per page) hold a fresh random IV and a MAC; everything before them is
// enciphered. Block ciphers run in CBC mode with the page's IV; RC4 runs with a
// per-page key derived from the key and the page's nonce. Because every write
// draws a new IV, rewriting a page never reuses a key stream. The MAC
// (HMAC-SHA256, truncated) covers IV and cipher text, so a page enciphered under
// another key, or damaged, is refused instead of returning garbage.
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

enum class TCipherAlgorithm { TripleDes, Blowfish, Aes128, Aes192, Aes256, Cast128, Rc4 };

class TPageCipher {
 public:
  static constexpr size_t kSaltSize = 32;
  static constexpr size_t kIvSize = 16;
  static constexpr size_t kTagSize = 16;
  static constexpr size_t kReserveSize = kIvSize + kTagSize;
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
    TSalt Salt{};
    std::array<unsigned char, 32> CipherKey{};
    std::array<unsigned char, 32> MacKey{};
  };

  // The algorithm of a name ("leTripleDES", ..., "leRC4"), compared without
  // regard to case; nullopt for any other name.
  static std::optional<TCipherAlgorithm> AlgorithmByName(std::string_view name);
  static const char* AlgorithmName(TCipherAlgorithm algorithm);

  static TSalt NewSalt();
  // Derives the keys of a password. Throws Exception when the algorithm's
  // cipher is not available (for example when OpenSSL's legacy provider that
  // holds Blowfish, CAST5 and RC4 cannot be loaded). The message never holds
  // the password.
  static std::shared_ptr<const TKeys> DeriveKeys(TCipherAlgorithm algorithm,
                                                 const std::string& password, const TSalt& salt,
                                                 uint32_t iterations);

  // While an object lives, the key derivations of this thread that share a
  // password, salt and iteration count share one run of PBKDF2 (the master
  // key does not depend on the algorithm): trying every algorithm on a file
  // costs one derivation instead of one per algorithm. The master key is
  // kept only while the object lives and cleansed with it.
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

  // Enciphers a page of `size` bytes from plain into out (which may not
  // overlap). The last kReserveSize bytes of plain are not stored. False when
  // OpenSSL fails.
  bool EncryptPage(const unsigned char* plain, unsigned char* out, size_t size);
  // Deciphers a page; the reserved bytes of out come back as zeros. False
  // (out undefined) when the MAC does not match: wrong key or damaged page.
  bool DecryptPage(const unsigned char* cipher, unsigned char* out, size_t size);

 private:
  void Release();
  bool Tag(const unsigned char* iv, const unsigned char* body, size_t bodySize, unsigned char* tag);
  bool Crypt(EVP_CIPHER_CTX* ctx, const unsigned char* iv, const unsigned char* in,
             unsigned char* out, size_t size);

  std::shared_ptr<const TKeys> Keys_;
  bool Stream_ = false;
  EVP_CIPHER* Cipher_ = nullptr;
  EVP_CIPHER_CTX* EncCtx_ = nullptr;
  EVP_CIPHER_CTX* DecCtx_ = nullptr;
  EVP_MAC_CTX* TagMac_ = nullptr;
  EVP_MAC_CTX* StreamKeyMac_ = nullptr;
};
