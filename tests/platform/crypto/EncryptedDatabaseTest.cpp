/*
 * Opens SQLite databases through OpenEncryptedDatabase and checks the results. Each test makes a
 * file in a temporary folder and fills it with rows that carry a marker string. It then checks
 * that the rows come back and that no file in the folder holds the marker in plain bytes. Damage,
 * wrong keys, wrong algorithms and unsupported requests must end in errors that leave the file as
 * it was. The parameterized suite runs once for each name in EncryptionAlgorithmNames, and each
 * fixture test uses one algorithm. Db closes its connection when it leaves scope, which the tests
 * rely on before they reopen or copy files.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "UCipherVfs.h"
#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UPageCipher.h"

namespace {

namespace fs = std::filesystem;
using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// Low, so that the tests stay quick; the format stores it per file.
constexpr uint32_t kTestIterations = 1000;
// Enough rows that the update in RoundTrips journals more than the four 4096-byte pages that its
// journal size is checked against.
constexpr int kRows = 10000;
// Searched for in the raw bytes of every file in the folder; finding it means plain text reached
// disk.
constexpr char kMarker[] = "MARKER-PLAINTEXT";
constexpr char kKey[] = "correct horse battery";
// Used for first opens only. Reopens pass SQLITE_OPEN_READWRITE alone, so a missing file is an
// error rather than a new empty database.
constexpr int kCreate = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// sqlite3_close does not close a connection that still has unfinalized statements, so the helpers
// below finalize theirs before returning.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

// Failures come back as a thrown Exception, which OpenError catches. On success the Db owns the
// connection.
Db Open(const std::string& path, const std::string& algorithm, const std::string& key,
        int flags = kCreate) {
  return Db(OpenEncryptedDatabase(path, algorithm, key, flags, kTestIterations));
}

// An ASSERT in a void helper ends only this helper, not the calling test. The message is copied
// before sqlite3_free releases it.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

// Returns the first column of the first row as text, or an empty string for no row or NULL. If
// preparing or stepping fails, it returns "error: " plus SQLite's message, and tests detect
// failure by that prefix.
std::string QueryText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return std::string("error: ") + sqlite3_errmsg(db);
  std::string result;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr)
    result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    result = std::string("error: ") + sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  return result;
}

// Rows whose text carries the marker; in one transaction.
void FillRows(sqlite3* db, int rows) {
  // CREATE TABLE fails if t already exists, so each database can be filled only once.
  Exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, txt TEXT)");
  Exec(db, "BEGIN");
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t(id, txt) VALUES (?, ?)", -1, &stmt, nullptr),
            SQLITE_OK);
  for (int i = 1; i <= rows; ++i) {
    const std::string text = std::string(kMarker) + "-" + std::to_string(i);
    sqlite3_bind_int(stmt, 1, i);
    // SQLITE_TRANSIENT makes SQLite copy the text, since text is destroyed at the end of each loop
    // pass.
    sqlite3_bind_text(stmt, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  Exec(db, "COMMIT");
}

// A digest of the table's content, to compare states.
std::string Content(sqlite3* db) {
  // Row count, total text length and the last three characters of every row together catch lost,
  // added, lengthened or rewritten rows.
  return QueryText(db,
                   "SELECT count(*) || ':' || total(length(txt)) || ':' || "
                   "group_concat(substr(txt, -3), '') FROM t");
}

// Every file of the folder whose bytes hold the marker.
std::vector<std::string> FilesWithMarker(const fs::path& dir) {
  // Only file names are returned, so the expected lists read like {"data.db"}.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (ReadFile(entry.path().string()).find(kMarker) != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

// Returns an empty string on success, and the connection is closed again at once. Only Exception
// is caught, so any other thrown type fails the test.
std::string OpenError(const std::string& path, const std::string& algorithm, const std::string& key,
                      int flags = SQLITE_OPEN_READWRITE) {
  try {
    Db db = Open(path, algorithm, key, flags);
    return "";
  } catch (const Exception& e) {
    return e.Message();
  }
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool IsSqlCipher(const std::string& algorithm) { return algorithm.rfind("SQLCipher", 0) == 0; }

// Where page `pageNo` (1 for the first) is stored in a file of the algorithm.
size_t PageOffset(const std::string& algorithm, size_t pageSize, size_t pageNo) {
  // Other algorithms put the layer's kHeaderSize-byte header before page 1, while IsSqlCipher
  // files start page 1 at offset 0. With 4096-byte pages, page 3 of a file with a header starts at
  // kHeaderSize + 8192.
  return (IsSqlCipher(algorithm) ? 0 : TCipherVfs::kHeaderSize) + (pageNo - 1) * pageSize;
}

class EachAlgorithm : public ::testing::TestWithParam<std::string> {};

// A full-table query over 3000 rows reads the moved pages, so it must end with an "error: " result
// instead of rows.
TEST_P(EachAlgorithm, APageMovedToAnotherPlaceIsRefused) {
  TempDir dir;
  const std::string path = dir.File("data.db");
  size_t pageSize = 0;
  {
    Db db = Open(path, GetParam(), kKey);
    FillRows(db.get(), 3000);
    // The page size read from the database locates pages in the raw bytes below.
    pageSize = std::stoul(QueryText(db.get(), "PRAGMA page_size"));
  }
  // Page 3 copied over page 4, then pages 5 and 6 swapped: each stored page
  // is sound in itself, only in the wrong place.
  std::string bytes = ReadFile(path);
  const std::string page3 = bytes.substr(PageOffset(GetParam(), pageSize, 3), pageSize);
  const std::string page5 = bytes.substr(PageOffset(GetParam(), pageSize, 5), pageSize);
  const std::string page6 = bytes.substr(PageOffset(GetParam(), pageSize, 6), pageSize);
  // Each variant starts from the untouched bytes, so the swap is not applied on top of the copy.
  for (const auto& [moved, to] : {std::pair{"copied", std::string("3>4")}, {"swapped", "5<>6"}}) {
    SCOPED_TRACE(moved);
    std::string damaged = bytes;
    if (to == "3>4") {
      damaged.replace(PageOffset(GetParam(), pageSize, 4), pageSize, page3);
    } else {
      damaged.replace(PageOffset(GetParam(), pageSize, 5), pageSize, page6);
      damaged.replace(PageOffset(GetParam(), pageSize, 6), pageSize, page5);
    }
    WriteFile(path, damaged);
    // The test expects the open itself to succeed; the damage must surface when the pages are
    // read.
    Db db = Open(path, GetParam(), kKey, SQLITE_OPEN_READWRITE);
    const std::string result = QueryText(db.get(), "SELECT count(*), group_concat(txt) FROM t");
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << result.substr(0, 80);
  }
}

TEST_P(EachAlgorithm, RoundTripsRowsAndKeepsNoPlaintextOnDisk) {
  TempDir dir;
  const std::string path = dir.File("data.db");
  std::string written;
  {
    Db db = Open(path, GetParam(), kKey);
    // A persistent journal keeps the page images of the update on disk.
    EXPECT_EQ(QueryText(db.get(), "PRAGMA journal_mode = PERSIST"), "persist");
    FillRows(db.get(), kRows);
    Exec(db.get(), "UPDATE t SET txt = txt || '!' WHERE id % 3 = 0");
    written = Content(db.get());
  }
  // Files of the IsSqlCipher family start with a page, not the layer's header (see PageOffset),
  // and are expected to report Other.
  EXPECT_EQ(InspectDatabaseFile(path), IsSqlCipher(GetParam()) ? TDatabaseFileKind::Other
                                                                : TDatabaseFileKind::Encrypted);
  // More than four 4096-byte pages in the kept journal shows that page images stayed on disk, so
  // the marker search also covers journal bytes.
  EXPECT_GT(fs::file_size(path + "-journal"), 4096u * 4);
  EXPECT_EQ(FilesWithMarker(dir.Path()), std::vector<std::string>{});

  // The reopen reads the pages from the file, not from the first connection's cache.
  Db db = Open(path, GetParam(), kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(QueryText(db.get(), "SELECT count(*) FROM t"), std::to_string(kRows));
  EXPECT_EQ(Content(db.get()), written);
  EXPECT_EQ(QueryText(db.get(), "PRAGMA integrity_check"), "ok");
}

TEST_P(EachAlgorithm, WrongKeyOrAlgorithmFailsAndLeavesTheFileAlone) {
  TempDir dir;
  const std::string path = dir.File("data.db");
  {
    Db db = Open(path, GetParam(), kKey);
    FillRows(db.get(), 200);
  }
  const std::string before = ReadFile(path);

  const std::string wrongKey = "not the key";
  // Neither the wrong key nor the right one may appear in the message.
  const std::string keyError = OpenError(path, GetParam(), wrongKey);
  EXPECT_NE(keyError.find("key or the encryption algorithm is wrong"), std::string::npos)
      << keyError;
  EXPECT_EQ(keyError.find(wrongKey), std::string::npos);
  EXPECT_EQ(keyError.find(kKey), std::string::npos);

  // The logon tries every name in turn: only the file's own one opens it.
  std::vector<std::string> opened;
  for (const std::string& name : EncryptionAlgorithmNames())
    if (OpenError(path, name, kKey).empty()) opened.push_back(name);
  EXPECT_EQ(opened, std::vector<std::string>{GetParam()});

  // The failed opens, one per algorithm name, wrote nothing and left no journal behind.
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_FALSE(fs::exists(path + "-journal"));
}

// The name generator replaces spaces because Google Test allows only letters, digits and
// underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(CipherVfs, EachAlgorithm, ::testing::ValuesIn(EncryptionAlgorithmNames()),
                         [](const auto& info) {
                           std::string name = info.param;  // "SQLCipher 4" -> "SQLCipher_4"
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// Members are built in declaration order, so Dir exists before Path asks it for a file name.
class CipherVfs : public ::testing::Test {
 protected:
  TempDir Dir;
  std::string Path = Dir.File("data.db");
};

TEST_F(CipherVfs, RewritingAPageWithTheSameContentChangesItsCipherText) {
  Db db = Open(Path, "leAES256", kKey);
  Exec(db.get(), "CREATE TABLE t(id INTEGER PRIMARY KEY, txt TEXT)");
  Exec(db.get(), "INSERT INTO t VALUES (1, 'same')");
  const size_t pageSize = std::stoul(QueryText(db.get(), "PRAGMA page_size"));
  // t is the first table, so its root page, which holds the single row, is page 2, stored after
  // the header and page 1.
  const auto page2 = [&] {
    return ReadFile(Path).substr(TCipherVfs::kHeaderSize + pageSize, pageSize);
  };
  const std::string first = page2();
  // Same-sized values are overwritten in place, so the page's plain text ends
  // up as it was.
  Exec(db.get(), "UPDATE t SET txt = 'diff' WHERE id = 1");
  Exec(db.get(), "UPDATE t SET txt = 'same' WHERE id = 1");
  const std::string second = page2();
  ASSERT_EQ(first.size(), pageSize);
  EXPECT_TRUE(first != second);
  // Not even the IV of the page is reused.
  EXPECT_TRUE(first.substr(pageSize - 32, 16) != second.substr(pageSize - 32, 16));
}

TEST_F(CipherVfs, RolledBackTransactionRestoresTheRows) {
  Db db = Open(Path, "leBlowfish", kKey);
  FillRows(db.get(), 3000);
  const std::string before = Content(db.get());
  // A small cache makes SQLite spill changed pages into the file before the
  // rollback, so the journal has to put them back.
  Exec(db.get(), "PRAGMA cache_size = 5");
  Exec(db.get(), "BEGIN");
  Exec(db.get(), "UPDATE t SET txt = 'changed ' || id");
  Exec(db.get(), "DELETE FROM t WHERE id > 1000");
  Exec(db.get(), "ROLLBACK");
  // Checked on the open connection and again after a reopen, so the rollback must have reached the
  // file and not only the cache.
  EXPECT_EQ(Content(db.get()), before);
  db.reset();
  db = Open(Path, "leBlowfish", kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(Content(db.get()), before);
  EXPECT_EQ(QueryText(db.get(), "PRAGMA integrity_check"), "ok");
}

// A crash in the middle of a transaction, simulated by copying the database
// and its journal while the transaction is open.
TEST_F(CipherVfs, HotJournalOfACrashIsRolledBackOnlyWithTheRightKey) {
  const std::string crashed = Dir.File("crashed.db");
  std::string committed;
  std::string committedBytes;
  {
    Db db = Open(Path, "leRC4", kKey);
    FillRows(db.get(), 3000);
    committed = Content(db.get());
    committedBytes = ReadFile(Path);
    Exec(db.get(), "PRAGMA cache_size = 5");
    Exec(db.get(), "BEGIN");
    Exec(db.get(), "UPDATE t SET txt = 'changed ' || id");
    // Copying while the transaction is open captures the spilled pages and the hot journal, the
    // state a crash would leave.
    fs::copy_file(Path, crashed);
    fs::copy_file(Path + "-journal", crashed + "-journal");
    // The original is rolled back normally; only the copies keep the crashed state.
    Exec(db.get(), "ROLLBACK");
  }
  // Without a spilled page the copy would equal the committed file, and the journal would have
  // nothing to undo.
  ASSERT_NE(ReadFile(crashed), committedBytes) << "no page was spilled before the crash";
  EXPECT_EQ(FilesWithMarker(Dir.Path()), std::vector<std::string>{});

  const std::string crashedBytes = ReadFile(crashed);
  const std::string journalBytes = ReadFile(crashed + "-journal");
  // A wrong key, a wrong algorithm and no key all must fail. The byte comparisons that follow
  // prove that none of them replayed the journal or otherwise touched either file.
  EXPECT_NE(OpenError(crashed, "leRC4", "wrong key"), "");
  EXPECT_NE(OpenError(crashed, "leAES256", kKey), "");
  EXPECT_NE(OpenError(crashed, "leDefault", ""), "");
  EXPECT_EQ(ReadFile(crashed), crashedBytes);
  EXPECT_EQ(ReadFile(crashed + "-journal"), journalBytes);

  // With the right key, SQLite plays back the hot journal on open. The content then equals the
  // committed state, and the journal is removed.
  Db db = Open(crashed, "leRC4", kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(Content(db.get()), committed);
  EXPECT_EQ(QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_FALSE(fs::exists(crashed + "-journal"));
}

TEST_F(CipherVfs, VacuumKeepsTheDatabaseEnciphered) {
  Db db = Open(Path, "leAES192", kKey);
  FillRows(db.get(), 3000);
  Exec(db.get(), "DELETE FROM t WHERE id % 2 = 0");
  const std::string before = Content(db.get());
  const auto sizeBefore = fs::file_size(Path);
  Exec(db.get(), "VACUUM");
  // Half the rows are deleted, so the rebuilt file must be smaller.
  EXPECT_LT(fs::file_size(Path), sizeBefore);
  // VACUUM builds its copy in a temporary database, so this also checks that the marker did not
  // land in the folder through that copy.
  EXPECT_EQ(FilesWithMarker(Dir.Path()), std::vector<std::string>{});
  db.reset();
  db = Open(Path, "leAES192", kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(Content(db.get()), before);
  EXPECT_EQ(QueryText(db.get(), "PRAGMA integrity_check"), "ok");
}

// Files of format version 1 (made before the page MAC bound the page
// number) open, take changes, and stay version 1.
TEST_F(CipherVfs, FilesOfFormatVersion1StillOpenAndStayVersion1) {
  // Builds the file by hand: DeriveKeys gets false as its last argument, and a TKeyHandoff with
  // true covers the open. The header check below expects version 1 from this.
  RegisterCipherVfs();
  {
    auto keys = TPageCipher::DeriveKeys(TCipherAlgorithm::Aes256, kKey, TPageCipher::NewSalt(),
                                        kTestIterations, false);
    sqlite3* raw = nullptr;
    {
      // The handoff's scope ends right after sqlite3_open_v2, before any page is written.
      TCipherVfs::TKeyHandoff handoff(keys, true);
      ASSERT_EQ(sqlite3_open_v2(Path.c_str(), &raw, kCreate, TCipherVfs::kName), SQLITE_OK);
    }
    Db db(raw);
    // The reserve is set before the first table is created, so every page is written with
    // kReserveSize bytes set aside at its end.
    int reserve = static_cast<int>(TPageCipher::kReserveSize);
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    FillRows(db.get(), 500);
  }
  // Re-reads the header from the file each time. 0 means that ParseHeader found no header.
  const auto version = [&] {
    const std::string bytes = ReadFile(Path);
    const auto header = TCipherVfs::ParseHeader(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                bytes.size());
    return header ? header->Version : 0u;
  };
  EXPECT_EQ(version(), 1u);
  {
    // A normal open must accept the old file. The DELETE rewrites pages, after which the version
    // must still read 1.
    Db db = Open(Path, "leAES256", kKey, SQLITE_OPEN_READWRITE);
    EXPECT_EQ(QueryText(db.get(), "SELECT count(*) FROM t"), "500");
    Exec(db.get(), "DELETE FROM t WHERE id % 2 = 0");
  }
  Db db = Open(Path, "leAES256", kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(QueryText(db.get(), "SELECT count(*) FROM t"), "250");
  EXPECT_EQ(QueryText(db.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(version(), 1u);
  // New files get the version that binds the page number.
  { Db fresh = Open(Dir.File("new.db"), "leAES256", kKey); }
  const std::string bytes = ReadFile(Dir.File("new.db"));
  EXPECT_EQ(TCipherVfs::ParseHeader(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size())
                ->Version,
            TCipherVfs::kFormatVersion);
}

TEST_F(CipherVfs, PlainFilesOpenThroughTheDefaultVfs) {
  {
    Db db = Open(Path, "leDefault", "");
    FillRows(db.get(), 100);
  }
  EXPECT_EQ(InspectDatabaseFile(Path), TDatabaseFileKind::Plain);
  EXPECT_FALSE(LooksEncrypted(Path));
  // Without a key the rows are stored as plain bytes, so data.db is expected to be the one file
  // holding the marker.
  EXPECT_EQ(FilesWithMarker(Dir.Path()), std::vector<std::string>{"data.db"});

  sqlite3* raw = nullptr;
  // A null VFS name opens the file through SQLite's default layer, with no cipher involved.
  ASSERT_EQ(sqlite3_open_v2(Path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  Db plain(raw);
  EXPECT_EQ(QueryText(plain.get(), "SELECT count(*) FROM t"), "100");
  // An empty key means a plain file whatever the algorithm says.
  Db again = Open(Path, "leAES128", "", SQLITE_OPEN_READWRITE);
  EXPECT_EQ(QueryText(again.get(), "SELECT count(*) FROM t"), "100");
}

TEST_F(CipherVfs, CreatingWithAKeyMakesAnEncipheredEmptyDatabase) {
  { Db db = Open(Path, "leAES256", kKey); }
  EXPECT_EQ(InspectDatabaseFile(Path), TDatabaseFileKind::Encrypted);
  // Even an empty database is written past the header.
  EXPECT_GT(fs::file_size(Path), TCipherVfs::kHeaderSize);
  // The file was made with AES-256, so the same key under AES-128 must be refused.
  EXPECT_NE(OpenError(Path, "leAES128", kKey), "");
  // "leDefault" with a key is AES-256.
  Db db = Open(Path, "leDefault", kKey, SQLITE_OPEN_READWRITE);
  EXPECT_EQ(QueryText(db.get(), "SELECT count(*) FROM sqlite_schema"), "0");
}

TEST_F(CipherVfs, BadFilesAndBadRequestsGiveClearErrors) {
  {
    Db db = Open(Path, "leAES256", kKey);
    FillRows(db.get(), 2000);
  }
  const std::string good = ReadFile(Path);
  const std::string plainPath = Dir.File("plain.db");
  {
    Db db = Open(plainPath, "leDefault", "");
    FillRows(db.get(), 10);
  }
  // A fixed formula fills these bytes, so the case behaves the same on every run.
  std::string randomBytes(20000, '\0');
  for (size_t i = 0; i < randomBytes.size(); ++i)
    randomBytes[i] = static_cast<char>((i * 7919 + 13) % 251);

  // A length that is not the header plus whole pages, such as the header plus three pages and 100
  // bytes, is expected to count as cut short.
  struct Case {
    const char* name;
    std::string bytes;  // written to the file first, unless empty
    std::string path;
    std::string algorithm;
    std::string key;
    int flags;
    const char* expected;
  } cases[] = {
      {"header cut short", good.substr(0, 50), Path, "leAES256", kKey, SQLITE_OPEN_READWRITE,
       "is damaged: it was cut short"},
      {"pages cut short", good.substr(0, TCipherVfs::kHeaderSize + 4096 * 3 + 100), Path,
       "leAES256", kKey, SQLITE_OPEN_READWRITE, "is damaged: it was cut short"},
      {"random bytes", randomBytes, Path, "leAES256", kKey, SQLITE_OPEN_READWRITE,
       "is not a database or is damaged"},
      {"random bytes without key", randomBytes, Path, "leDefault", "", SQLITE_OPEN_READWRITE,
       "file is not a database"},
      {"plain file with a key", "", plainPath, "leAES256", kKey, SQLITE_OPEN_READWRITE,
       "is not encrypted"},
      {"encrypted file without key", good, Path, "leDefault", "", SQLITE_OPEN_READWRITE,
       "an encryption key is needed"},
      {"missing file without create", "", Dir.File("missing.db"), "leAES256", kKey,
       SQLITE_OPEN_READWRITE, "does not exist"},
      {"unknown algorithm", "", plainPath, "leROT13", kKey, SQLITE_OPEN_READWRITE,
       "Unknown encryption algorithm \"leROT13\""},
  };
  // Cases run in order on shared files. Each case that brings bytes rewrites Path first, so
  // "encrypted file without key" gets the good file back.
  for (const Case& c : cases) {
    if (!c.bytes.empty()) WriteFile(c.path, c.bytes);
    // Every failed open must leave the file byte for byte as it was, whether the header, the pages
    // or the request caused the error.
    const std::string before = ReadFile(c.path);
    const std::string error = OpenError(c.path, c.algorithm, c.key, c.flags);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find(kKey), std::string::npos) << c.name;
    EXPECT_EQ(ReadFile(c.path), before) << c.name;
  }
}

TEST_F(CipherVfs, DamagedPageIsAnErrorNotGarbage) {
  {
    Db db = Open(Path, "leTripleDES", kKey);
    FillRows(db.get(), 2000);
  }
  std::string bytes = ReadFile(Path);
  // Flips one bit 10 bytes into page 6, counting the header and five 4096-byte pages. Reading the
  // table must then report an error rather than return altered rows.
  bytes[TCipherVfs::kHeaderSize + 4096 * 5 + 10] ^= 0x01;
  WriteFile(Path, bytes);
  Db db = Open(Path, "leTripleDES", kKey, SQLITE_OPEN_READWRITE);
  const std::string result = QueryText(db.get(), "SELECT group_concat(txt) FROM t");
  EXPECT_EQ(result.rfind("error: ", 0), 0u) << result.substr(0, 80);
}

TEST_F(CipherVfs, TempTablesAndWalRequestsLeaveNoPlaintextOnDisk) {
  Db db = Open(Path, "leCast128", kKey);
  // WAL needs shared memory, which the VFS does not offer.
  EXPECT_EQ(QueryText(db.get(), "PRAGMA journal_mode = WAL"), "delete");
  // A five-page temp cache makes SQLite spill the 5000 temporary rows out of memory.
  Exec(db.get(), "PRAGMA temp.cache_size = 5");
  Exec(db.get(), "CREATE TEMP TABLE scratch(txt TEXT)");
  Exec(db.get(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
       "INSERT INTO scratch SELECT '" +
           std::string(kMarker) + "' || i FROM n");
  EXPECT_EQ(QueryText(db.get(), "SELECT count(DISTINCT txt) FROM scratch"), "5000");
  FillRows(db.get(), 500);
  EXPECT_EQ(FilesWithMarker(Dir.Path()), std::vector<std::string>{});
  // The journal mode stayed delete, so no WAL file may exist.
  EXPECT_FALSE(fs::exists(Path + "-wal"));

  // In exclusive locking mode SQLite would use a WAL without shared memory;
  // the VFS refuses to open it, so the change fails instead of going to disk.
  Exec(db.get(), "PRAGMA locking_mode = EXCLUSIVE");
  // Neither result is checked, since either statement may fail. The test only asserts that the
  // marker reached no file in the folder.
  QueryText(db.get(), "PRAGMA journal_mode = WAL");
  QueryText(db.get(), "INSERT INTO t(txt) VALUES ('" + std::string(kMarker) + "')");
  EXPECT_EQ(FilesWithMarker(Dir.Path()), std::vector<std::string>{});
}

TEST_F(CipherVfs, ThreadsOpenTheirOwnDatabasesAtTheSameTime) {
  const std::vector<std::string>& names = EncryptionAlgorithmNames();
  std::vector<std::string> results(names.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < names.size(); ++i) {
    // Each thread writes only its own slot of results, and join completes the writes before the
    // comparison.
    threads.emplace_back([&, i] {
      // Each thread registers the layer itself, so registration runs alongside other threads'
      // opens.
      RegisterCipherVfs();
      const std::string path = Dir.File("thread" + std::to_string(i) + ".db");
      try {
        {
          Db db = Open(path, names[i], kKey);
          FillRows(db.get(), 500);
        }
        Db db = Open(path, names[i], kKey, SQLITE_OPEN_READWRITE);
        results[i] = QueryText(db.get(), "SELECT count(*) FROM t");
      } catch (const Exception& e) {
        results[i] = e.Message();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(results, std::vector<std::string>(names.size(), "500"));
}

}  // namespace
