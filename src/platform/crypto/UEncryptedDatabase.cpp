#include "UEncryptedDatabase.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "UCipherVfs.h"
#include "UException.h"
#include "UStrUtils.h"

namespace {

// An iteration count above this in a file header is taken as damage: it
// would only make opening hang.
constexpr uint32_t kMaxKdfIterations = 100'000'000;

constexpr char kSqliteMagic[] = "SQLite format 3";  // followed by a NUL byte

// Reads up to `size` bytes from the start of a file; fewer when it is shorter.
std::vector<unsigned char> ReadStart(const std::string& path, size_t size) {
  std::vector<unsigned char> bytes(size);
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

uint64_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Throws with SQLite's message after closing the handle.
[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& path) {
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  throw Exception("Cannot open database file " + path + ": " + message);
}

// Reads the schema once, so that a hot journal is rolled back and a file
// that is not a database fails now rather than at the first query.
void ReadSchema(sqlite3* db, const std::string& path) {
  const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc, path);
}

sqlite3* OpenPlain(const std::string& path, int flags, int busyTimeoutMs) {
  if (InspectDatabaseFile(path) == TDatabaseFileKind::Encrypted)
    throw Exception("The database file " + path +
                    " is encrypted: an encryption key is needed to open it.");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc, path);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  ReadSchema(db, path);
  return db;
}

// The keys for an existing enciphered file, after its key check passed.
std::shared_ptr<const TPageCipher::TKeys> KeysForExisting(const std::string& path,
                                                          TCipherAlgorithm algorithm,
                                                          const std::string& key) {
  const std::vector<unsigned char> bytes = ReadStart(path, TCipherVfs::kHeaderUsed);
  const auto header = TCipherVfs::ParseHeader(bytes.data(), bytes.size());
  if (!header || FileSize(path) < TCipherVfs::kHeaderSize)
    throw Exception("The encrypted database file " + path + " is damaged: it was cut short.");
  if (header->Version != TCipherVfs::kFormatVersion)
    throw Exception("The encrypted database file " + path + " has format version " +
                    IntToStr(header->Version) + ", which this program cannot read.");
  if (header->Iterations == 0 || header->Iterations > kMaxKdfIterations ||
      !TPageCipher::IsValidPageSize(header->PageSize) ||
      header->Reserve != TPageCipher::kReserveSize)
    throw Exception("The encrypted database file " + path + " is damaged: its header is invalid.");

  auto keys = TPageCipher::DeriveKeys(algorithm, key, header->Salt, header->Iterations);
  if (!TCipherVfs::KeysMatchHeader(*keys, bytes.data(), bytes.size()))
    throw EEncryptionKeyMismatch("Cannot open the encrypted database file " + path +
                                 ": the encryption key or the encryption algorithm is wrong.");

  // A trailing partial page is damage, unless a hot journal is there to
  // repair it.
  const uint64_t pagesSize = FileSize(path) - TCipherVfs::kHeaderSize;
  if (pagesSize % header->PageSize != 0 && !FileExists(path + "-journal"))
    throw Exception("The encrypted database file " + path + " is damaged: it was cut short.");
  return keys;
}

// "leDefault" or an empty name is AES-256.
TCipherAlgorithm ResolveAlgorithm(const std::string& algorithm) {
  const bool isDefault = algorithm.empty() || SameText(algorithm, "leDefault");
  const auto named = TPageCipher::AlgorithmByName(algorithm);
  if (!isDefault && !named) throw Exception("Unknown encryption algorithm \"" + algorithm + "\".");
  return named.value_or(TCipherAlgorithm::Aes256);
}

}  // namespace

void RegisterCipherVfs() { TCipherVfs::Register(); }

const std::vector<std::string>& EncryptionAlgorithmNames() {
  static const std::vector<std::string> names = {
      "leTripleDES", "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4"};
  return names;
}

bool IsEncryptionAlgorithmName(const std::string& name) {
  return SameText(name, "leDefault") || TPageCipher::AlgorithmByName(name).has_value();
}

TDatabaseFileKind InspectDatabaseFile(const std::string& path) {
  if (!FileExists(path)) return TDatabaseFileKind::Missing;
  const std::vector<unsigned char> bytes = ReadStart(path, sizeof(kSqliteMagic));
  if (bytes.empty()) return TDatabaseFileKind::Empty;
  if (TCipherVfs::HasMagic(bytes.data(), bytes.size())) return TDatabaseFileKind::Encrypted;
  if (bytes.size() == sizeof(kSqliteMagic) &&
      std::memcmp(bytes.data(), kSqliteMagic, sizeof(kSqliteMagic)) == 0)
    return TDatabaseFileKind::Plain;
  return TDatabaseFileKind::Other;
}

bool LooksEncrypted(const std::string& path) {
  return InspectDatabaseFile(path) == TDatabaseFileKind::Encrypted;
}

sqlite3* OpenEncryptedDatabase(const std::string& path, const std::string& algorithm,
                               const std::string& key, int sqliteOpenFlags, uint32_t kdfIterations,
                               int busyTimeoutMs) {
  const TCipherAlgorithm cipher = ResolveAlgorithm(algorithm);
  if (key.empty()) return OpenPlain(path, sqliteOpenFlags, busyTimeoutMs);

  RegisterCipherVfs();
  std::shared_ptr<const TPageCipher::TKeys> keys;
  bool isNew = false;
  switch (InspectDatabaseFile(path)) {
    case TDatabaseFileKind::Missing:
    case TDatabaseFileKind::Empty:
      if ((sqliteOpenFlags & SQLITE_OPEN_CREATE) == 0)
        throw Exception("The encrypted database file " + path + " does not exist or is empty.");
      isNew = true;
      keys = TPageCipher::DeriveKeys(cipher, key, TPageCipher::NewSalt(),
                                     kdfIterations == 0 ? 1 : kdfIterations);
      break;
    case TDatabaseFileKind::Plain:
      throw Exception("The database file " + path +
                      " is not encrypted: open it without an encryption key.");
    case TDatabaseFileKind::Other:
      throw Exception("The file " + path + " is not a database or is damaged.");
    case TDatabaseFileKind::Encrypted:
      keys = KeysForExisting(path, cipher, key);
      break;
  }

  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  {
    TCipherVfs::TKeyHandoff handoff(std::move(keys), isNew);
    rc = sqlite3_open_v2(path.c_str(), &db, sqliteOpenFlags, TCipherVfs::kName);
  }
  if (rc != SQLITE_OK) Fail(db, rc, path);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  if (isNew) {
    // Room for each page's IV and MAC, then page 1 written at once: the new
    // file is an enciphered empty database from now on.
    int reserve = static_cast<int>(TPageCipher::kReserveSize);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    rc = sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, path);
  }
  ReadSchema(db, path);
  return db;
}

struct TEncryptedAttachKeys::THandoff {
  explicit THandoff(std::shared_ptr<const TPageCipher::TKeys> keys)
      : Handoff(std::move(keys), false) {}
  TCipherVfs::TKeyHandoff Handoff;
};

TEncryptedAttachKeys::TEncryptedAttachKeys(const std::string& path, const std::string& algorithm,
                                           const std::string& key) {
  const TCipherAlgorithm cipher = ResolveAlgorithm(algorithm);
  if (InspectDatabaseFile(path) != TDatabaseFileKind::Encrypted)
    throw Exception("The database file " + path + " is not encrypted.");
  RegisterCipherVfs();
  Handoff_ = std::make_unique<THandoff>(KeysForExisting(path, cipher, key));
}

TEncryptedAttachKeys::~TEncryptedAttachKeys() = default;
