#include "UEncryptedDatabase.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "UCipherVfs.h"
#include "UException.h"
#include "USqliteSetup.h"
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
  ConfigureSqlite();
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

// The keys of an existing file, after its key check passed, and the page
// size of a SQLCipher file (0 for a file of ours, whose header states it).
struct TExistingKeys {
  std::shared_ptr<const TPageCipher::TKeys> Keys;
  uint32_t PageSize = 0;
};

[[noreturn]] void WrongKey(const std::string& path) {
  throw EEncryptionKeyMismatch("Cannot open the encrypted database file " + path +
                               ": the encryption key or the encryption algorithm is wrong.");
}

TExistingKeys KeysForOwnFormat(const std::string& path, TCipherAlgorithm algorithm,
                               const std::string& key) {
  const std::vector<unsigned char> bytes = ReadStart(path, TCipherVfs::kHeaderUsed);
  const auto header = TCipherVfs::ParseHeader(bytes.data(), bytes.size());
  if (!header || FileSize(path) < TCipherVfs::kHeaderSize)
    throw Exception("The encrypted database file " + path + " is damaged: it was cut short.");
  if (header->Version < TCipherVfs::kOldestFormatVersion ||
      header->Version > TCipherVfs::kFormatVersion)
    throw Exception("The encrypted database file " + path + " has format version " +
                    IntToStr(header->Version) + ", which this program cannot read.");
  if (header->Iterations == 0 || header->Iterations > kMaxKdfIterations ||
      !TPageCipher::IsValidPageSize(header->PageSize) ||
      header->Reserve != TPageCipher::kReserveSize)
    throw Exception("The encrypted database file " + path + " is damaged: its header is invalid.");

  auto keys = TPageCipher::DeriveKeys(algorithm, key, header->Salt, header->Iterations,
                                      header->Version >= 2);
  if (!TCipherVfs::KeysMatchHeader(*keys, bytes.data(), bytes.size())) WrongKey(path);

  // A trailing partial page is damage, unless a hot journal is there to
  // repair it.
  const uint64_t pagesSize = FileSize(path) - TCipherVfs::kHeaderSize;
  if (pagesSize % header->PageSize != 0 && !FileExists(path + "-journal"))
    throw Exception("The encrypted database file " + path + " is damaged: it was cut short.");
  return {keys, 0};
}

// The image of page 1 in the hot rollback journal beside a database (page 1
// as it was before the interrupted transaction, still enciphered), and the
// page size the journal states; empty when there is no such record.
std::vector<unsigned char> Page1InHotJournal(const std::string& path, uint32_t& pageSize) {
  static constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9,
                                                     0x20, 0xa1, 0x63, 0xd7};
  const auto get32 = [](const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  };
  std::ifstream in(path + "-journal", std::ios::binary);
  unsigned char header[28];
  if (!in.read(reinterpret_cast<char*>(header), sizeof(header)) ||
      std::memcmp(header, kJournalMagic, sizeof(kJournalMagic)) != 0)
    return {};
  const uint32_t sector = get32(header + 20);
  pageSize = get32(header + 24);
  if (!TPageCipher::IsValidPageSize(pageSize) || sector < 512 || sector > 65536 ||
      (sector & (sector - 1)) != 0)
    return {};
  // Records follow the header's sector: page number, page image, checksum.
  std::vector<unsigned char> record(4 + size_t(pageSize) + 4);
  for (uint64_t at = sector;; at += record.size()) {
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(record.data()), std::streamsize(record.size()))) return {};
    const uint32_t pageNo = get32(record.data());
    if (pageNo == 0) return {};
    if (pageNo == 1) return {record.begin() + 4, record.begin() + 4 + pageSize};
  }
}

// A SQLCipher file states neither its format nor its page size: the key is
// right, and the page size found, when page 1 passes its MAC at one of the
// page sizes the file's length allows (the format's default first).
TExistingKeys KeysForSqlCipher(const std::string& path, TCipherAlgorithm algorithm,
                               const std::string& key) {
  const std::vector<unsigned char> bytes = ReadStart(path, 65536);
  const uint64_t fileSize = FileSize(path);
  if (bytes.size() < 512)
    throw Exception("The file " + path + " is not a database or is damaged: it is too short.");
  TPageCipher::TSalt salt{};
  std::memcpy(salt.data(), bytes.data(), TPageCipher::kSqlCipherSaltSize);
  auto keys =
      TPageCipher::DeriveKeys(algorithm, key, salt, TPageCipher::DefaultIterations(algorithm));
  TPageCipher cipher(keys);
  const bool hotJournal = FileExists(path + "-journal");
  std::vector<uint32_t> sizes = {TPageCipher::DefaultPageSize(algorithm)};
  for (uint32_t size = 512; size <= 65536; size *= 2)
    if (size != sizes.front()) sizes.push_back(size);
  for (uint32_t size : sizes) {
    if (bytes.size() < size || (fileSize % size != 0 && !hotJournal)) continue;
    if (cipher.VerifyPage(bytes.data(), size, 1)) return {keys, size};
  }
  // A power loss inside a commit can leave page 1 half written; the hot
  // journal that repairs it at the open holds its earlier image.
  if (hotJournal) {
    uint32_t size = 0;
    std::vector<unsigned char> page1 = Page1InHotJournal(path, size);
    if (!page1.empty() && cipher.VerifyPage(page1.data(), size, 1)) return {keys, size};
  }
  throw EEncryptionKeyMismatch("Cannot open the database file " + path +
                               ": the encryption key or the encryption algorithm is wrong, or "
                               "the file is not a database.");
}

TExistingKeys KeysForExisting(const std::string& path, TCipherAlgorithm algorithm,
                              const std::string& key) {
  const TDatabaseFileKind kind = InspectDatabaseFile(path);
  const bool sqlCipher = TPageCipher::Family(algorithm) != TCipherFamily::Tabulo;
  if (kind == TDatabaseFileKind::Plain)
    throw Exception("The database file " + path + " is not encrypted.");
  if (sqlCipher && kind == TDatabaseFileKind::Encrypted) WrongKey(path);
  if (sqlCipher) return KeysForSqlCipher(path, algorithm, key);
  if (kind != TDatabaseFileKind::Encrypted)
    throw Exception("The file " + path + " is not a database or is damaged.");
  return KeysForOwnFormat(path, algorithm, key);
}

std::string& NewFileAlgorithmStore() {
  static std::string name = "SQLCipher 4";
  return name;
}

// The algorithm of a name; "leDefault" or an empty name depends on the
// file: AES-256 for a file in the program's own format, SQLCipher 4 for any
// other existing file, and the new-file default for a missing or empty one.
TCipherAlgorithm ResolveAlgorithm(const std::string& algorithm, const std::string& path) {
  const bool isDefault = algorithm.empty() || SameText(algorithm, "leDefault");
  const auto named = TPageCipher::AlgorithmByName(algorithm);
  if (!isDefault && !named) throw Exception("Unknown encryption algorithm \"" + algorithm + "\".");
  if (named) return *named;
  switch (InspectDatabaseFile(path)) {
    case TDatabaseFileKind::Encrypted:
      return TCipherAlgorithm::Aes256;
    case TDatabaseFileKind::Plain:
    case TDatabaseFileKind::Other:
      return TCipherAlgorithm::SqlCipher4;
    case TDatabaseFileKind::Missing:
    case TDatabaseFileKind::Empty:
      break;
  }
  return *TPageCipher::AlgorithmByName(NewFileAlgorithmStore());
}

}  // namespace

void RegisterCipherVfs() { TCipherVfs::Register(); }

const std::vector<std::string>& EncryptionAlgorithmNames() {
  static const std::vector<std::string> names = {
      "leTripleDES", "leBlowfish", "leAES128",    "leAES192",   "leAES256",
      "leCast128",   "leRC4",      "SQLCipher 4", "SQLCipher 3"};
  return names;
}

std::vector<std::string> EncryptionAlgorithmNamesFor(TDatabaseFileKind kind) {
  std::vector<std::string> names;
  if (kind != TDatabaseFileKind::Encrypted && kind != TDatabaseFileKind::Other) return names;
  for (const std::string& name : EncryptionAlgorithmNames()) {
    const bool sqlCipher =
        TPageCipher::Family(*TPageCipher::AlgorithmByName(name)) != TCipherFamily::Tabulo;
    if (sqlCipher == (kind == TDatabaseFileKind::Other)) names.push_back(name);
  }
  return names;
}

std::string EffectiveEncryptionAlgorithm(const std::string& algorithm, const std::string& path) {
  return TPageCipher::AlgorithmName(ResolveAlgorithm(algorithm, path));
}

void SetNewFileEncryptionAlgorithm(const std::string& name) {
  const auto algorithm = TPageCipher::AlgorithmByName(Trim(name));
  if (!algorithm) throw Exception("Unknown encryption algorithm \"" + name + "\".");
  NewFileAlgorithmStore() = TPageCipher::AlgorithmName(*algorithm);
}

const std::string& NewFileEncryptionAlgorithm() { return NewFileAlgorithmStore(); }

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
  const TCipherAlgorithm cipher = ResolveAlgorithm(algorithm, path);
  if (key.empty()) return OpenPlain(path, sqliteOpenFlags, busyTimeoutMs);
  const bool sqlCipher = TPageCipher::Family(cipher) != TCipherFamily::Tabulo;

  RegisterCipherVfs();
  TExistingKeys keys;
  bool isNew = false;
  switch (InspectDatabaseFile(path)) {
    case TDatabaseFileKind::Missing:
    case TDatabaseFileKind::Empty: {
      if ((sqliteOpenFlags & SQLITE_OPEN_CREATE) == 0)
        throw Exception("The encrypted database file " + path + " does not exist or is empty.");
      isNew = true;
      TPageCipher::TSalt salt = TPageCipher::NewSalt();
      if (sqlCipher) std::fill(salt.begin() + TPageCipher::kSqlCipherSaltSize, salt.end(), 0);
      // A SQLCipher file does not store its iteration count: it gets the
      // one its format expects.
      const uint32_t iterations = sqlCipher ? TPageCipher::DefaultIterations(cipher)
                                            : (kdfIterations == 0 ? 1 : kdfIterations);
      keys.Keys = TPageCipher::DeriveKeys(cipher, key, salt, iterations);
      break;
    }
    case TDatabaseFileKind::Plain:
      throw Exception("The database file " + path +
                      " is not encrypted: open it without an encryption key.");
    case TDatabaseFileKind::Other:
    case TDatabaseFileKind::Encrypted:
      keys = KeysForExisting(path, cipher, key);
      break;
  }

  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  {
    TCipherVfs::TKeyHandoff handoff(std::move(keys.Keys), isNew, keys.PageSize);
    rc = sqlite3_open_v2(path.c_str(), &db, sqliteOpenFlags, TCipherVfs::kName);
  }
  if (rc != SQLITE_OK) Fail(db, rc, path);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  if (isNew) {
    // The page size other tools expect of the format, room for each page's
    // IV and MAC, then page 1 written at once: the new file is an
    // enciphered empty database from now on.
    if (const uint32_t pageSize = TPageCipher::DefaultPageSize(cipher); pageSize != 0) {
      const std::string pragma = "PRAGMA page_size = " + IntToStr(pageSize);
      sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
    }
    int reserve = static_cast<int>(TPageCipher::ReserveSize(cipher));
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    rc = sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, path);
  }
  ReadSchema(db, path);
  return db;
}

struct TEncryptedAttachKeys::THandoff {
  explicit THandoff(TExistingKeys keys) : Handoff(std::move(keys.Keys), false, keys.PageSize) {}
  TCipherVfs::TKeyHandoff Handoff;
};

TEncryptedAttachKeys::TEncryptedAttachKeys(const std::string& path, const std::string& algorithm,
                                           const std::string& key) {
  const TCipherAlgorithm cipher = ResolveAlgorithm(algorithm, path);
  const TDatabaseFileKind kind = InspectDatabaseFile(path);
  if (kind != TDatabaseFileKind::Encrypted && kind != TDatabaseFileKind::Other)
    throw Exception("The database file " + path + " is not encrypted.");
  RegisterCipherVfs();
  Handoff_ = std::make_unique<THandoff>(KeysForExisting(path, cipher, key));
}

TEncryptedAttachKeys::~TEncryptedAttachKeys() = default;
