/*
 * Tests opening enciphered SQLite files through TUniConnection, either with an algorithm and key
 * set as options or through TryEncryptionAlgorithms, which works out the algorithm from a password
 * alone. The helpers set a connection up as the logon does, create files filled through bound
 * parameters, and snapshot every file of the temporary folder. Most tests check three things: the
 * outcome, the message text (which must name the file and never contain the key), and that a
 * failed open leaves every file in the folder byte for byte unchanged. TPageCipher::KdfRuns counts
 * key derivations so that tests can bound how many tries derive a key. The format for new files is
 * set by the free SetNewFileEncryptionAlgorithm, and tests that change it set it back to
 * "SQLCipher 4".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "DataAccessFixture.h"
#include "TestSupport.h"
#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UPageCipher.h"
#include "UTryEncryptionAlgorithms.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

namespace fs = std::filesystem;
using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// Low, so that the tests stay quick; a file keeps the count it was made with.
constexpr uint32_t kTestIterations = 1000;
// The expected checksum below hard-codes "10000:" and the sum of text lengths for 10,000 rows, so
// changing this count breaks that test unless those are updated too.
constexpr int kRows = 10000;
// Each row's text starts with this, so finding it in any file's raw bytes means plaintext reached
// the disk.
constexpr char kMarker[] = "MARKER-PLAINTEXT";
constexpr char kKey[] = "correct horse battery";

// A connection as the logon sets it up, before the encryption options.
void PrepareConnection(TUniConnection& c, const std::string& path, bool create = false) {
  c.SetProviderName("SQLite");
  c.SetDatabase(path);
  c.SpecificOptions().SetValue("Direct", "True");
  c.SpecificOptions().SetValue("NativeDate", "False");
  // Only with create set may a missing file be made; without it, a missing path is an error.
  if (create) c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.SetNewFileKdfIterations(kTestIterations);
}

void SetEncryption(TUniConnection& c, const std::string& algorithm, const std::string& key) {
  c.SpecificOptions().SetValue("EncryptionAlgorithm", algorithm);
  c.SpecificOptions().SetValue("EncryptionKey", key);
}

// Only Exception is caught; anything else thrown by the tries propagates and fails the test.
std::string TryAllError(TUniConnection& c) {
  try {
    TryEncryptionAlgorithms(c);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Returns column 0 of the first row only; an empty result and an empty text value both give "".
std::string QueryValue(TUniConnection& c, const std::string& sql) {
  TUniQuery q(&c);
  q.SetSQL(sql);
  q.Open();
  return q.Eof() ? "" : q.AsString(0);
}

// Creates an enciphered file through the connection and fills it with rows
// that carry the marker text, written through bound parameters.
void CreateFilled(const std::string& path, const std::string& algorithm, int rows) {
  TUniConnection c;
  PrepareConnection(c, path, true);
  SetEncryption(c, algorithm, kKey);
  c.Connect();
  c.ExecSQL("CREATE TABLE t(id INTEGER PRIMARY KEY, txt TEXT)");
  c.StartTransaction();
  TUniQuery insert(&c);
  insert.SetSQL("INSERT INTO t(id, txt) VALUES (:id, :txt)");
  for (int i = 1; i <= rows; ++i) {
    insert.ParamByName("id").SetInt64(i);
    insert.ParamByName("txt").SetText(std::string(kMarker) + "-" + std::to_string(i));
    insert.ExecSQL();
  }
  c.Commit();
}

// Every file of the folder with its bytes, to tell that nothing changed.
std::map<std::string, std::string> FolderBytes(const fs::path& dir) {
  // Lists only the folder's top level, keyed by file name, so comparing two snapshots also catches
  // a journal or other file that appeared or vanished.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  return files;
}

bool AnyFileHoldsMarker(const fs::path& dir) {
  for (const auto& [name, bytes] : FolderBytes(dir))
    if (bytes.find(kMarker) != std::string::npos) return true;
  return false;
}

void ExpectMentions(const std::string& message, const std::string& part) {
  // The key must never leak into a message, whatever the failure.
  EXPECT_NE(message.find(part), std::string::npos) << "expected \"" << part << "\" in: " << message;
  EXPECT_EQ(message.find(kKey), std::string::npos) << "the key must not appear: " << message;
}

class EachAlgorithmThroughConnection : public ::testing::TestWithParam<std::string> {};

TEST_P(EachAlgorithmThroughConnection, CreatesWritesReopensAndIsFoundByTryingAll) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  CreateFilled(path, GetParam(), kRows);
  // rfind with position 0 matches only at the start, so this is a prefix test for both SQLCipher
  // versions.
  const bool sqlCipher = GetParam().rfind("SQLCipher", 0) == 0;
  EXPECT_EQ(InspectDatabaseFile(path),
            sqlCipher ? TDatabaseFileKind::Other : TDatabaseFileKind::Encrypted);
  // Covers the database and any leftover side file in the folder, not just the main file.
  EXPECT_FALSE(AnyFileHoldsMarker(dir.Path()));
  const std::string checksum =
      "SELECT count(*) || ':' || sum(length(txt)) || ':' || "
      "min(txt) || ':' || max(txt) FROM t";
  // Each text is the 17 characters of the marker and dash, plus the digits of i: 9 one-digit, 90
  // two-digit, 900 three-digit, 9000 four-digit and one five-digit number give 9+180+2700+36000+5
  // = 38894. Texts compare as strings, so "-9999" sorts above "-10000" and is the max.
  const std::string expected =
      "10000:" + std::to_string(kRows * 17 + 38894) + ":" + kMarker + "-1:" + kMarker + "-9999";

  {
    TUniConnection c;
    PrepareConnection(c, path);
    SetEncryption(c, GetParam(), kKey);
    c.Connect();
    EXPECT_EQ(QueryValue(c, checksum), expected);
    EXPECT_EQ(QueryValue(c, "PRAGMA integrity_check"), "ok");
  }

  // Taken after the good open, so the comparison isolates what the wrong-key attempt changes.
  const auto before = FolderBytes(dir.Path());
  {
    TUniConnection c;
    PrepareConnection(c, path);
    SetEncryption(c, GetParam(), "wrong key");
    ExpectMentions(ConnectError(c), "key or the encryption algorithm is wrong");
    EXPECT_FALSE(c.Connected());
  }
  EXPECT_EQ(FolderBytes(dir.Path()), before);

  TUniConnection c;
  PrepareConnection(c, path);
  c.SetPassword(kKey);
  // Whichever algorithm it is, the tries of one family share one derivation
  // of the key: a SQLCipher 3 file costs that of SQLCipher 4 first.
  const uint64_t derivations = TPageCipher::KdfRuns();
  EXPECT_EQ(TryEncryptionAlgorithms(c), GetParam());
  // Any algorithm outside SQLCipher 3 costs one derivation; SQLCipher 3 costs two.
  EXPECT_EQ(TPageCipher::KdfRuns() - derivations, GetParam() == "SQLCipher 3" ? 2u : 1u);
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(c.SpecificOptions().Values("EncryptionAlgorithm"), GetParam());
  EXPECT_EQ(QueryValue(c, checksum), expected);
  // The options left set open the file again after a disconnect.
  c.Disconnect();
  // Reconnects with only the options TryEncryptionAlgorithms left, with no new password or
  // algorithm.
  c.Connect();
  EXPECT_EQ(QueryValue(c, "SELECT count(*) FROM t"), std::to_string(kRows));
}

INSTANTIATE_TEST_SUITE_P(EncryptedConnection, EachAlgorithmThroughConnection,
                         ::testing::ValuesIn(EncryptionAlgorithmNames()),
                         [](const auto& info) {
                           // Spaces are replaced because gtest accepts only letters, digits and
                           // underscores in parameter names.
                           std::string name = info.param;  // "SQLCipher 4" -> "SQLCipher_4"
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

TEST(EncryptedConnection, WrongAlgorithmWithRightKeyFailsAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  CreateFilled(path, "leAES256", 10);
  const auto before = FolderBytes(dir.Path());
  for (const std::string& name : EncryptionAlgorithmNames()) {
    if (name == "leAES256") continue;
    TUniConnection c;
    // Creation is allowed here on purpose: a wrong algorithm must still not rewrite or recreate
    // the existing file.
    PrepareConnection(c, path, true);
    SetEncryption(c, name, kKey);
    ExpectMentions(ConnectError(c), "wrong");
    EXPECT_FALSE(c.Connected()) << name;
  }
  EXPECT_EQ(FolderBytes(dir.Path()), before);
}

TEST(EncryptedConnection, DefaultAlgorithmMakesSqlCipher4AndOpensAes256FilesOfOurs) {
  TempDir dir;
  // Both an explicit "leDefault" and an empty algorithm name must make files that open as
  // SQLCipher 4.
  for (const char* name : {"leDefault", ""}) {
    const std::string path = dir.File("default" + std::string(name) + ".db");
    {
      TUniConnection c;
      PrepareConnection(c, path, true);
      SetEncryption(c, name, kKey);
      c.Connect();
      c.ExecSQL("CREATE TABLE t(a)");
    }
    TUniConnection c;
    PrepareConnection(c, path);
    SetEncryption(c, "SQLCipher 4", kKey);
    EXPECT_EQ(ConnectError(c), "") << "made with \"" << name << "\"";
  }
  const std::string own = dir.File("own.db");
  CreateFilled(own, "leAES256", 1);
  TUniConnection c;
  PrepareConnection(c, own);
  // "leDefault" also has to open the program's own AES-256 files, not just SQLCipher 4 ones.
  SetEncryption(c, "leDefault", kKey);
  EXPECT_EQ(ConnectError(c), "");
}

TEST(EncryptedConnection, MissingFileWithKeyFailsUnlessCreationIsAsked) {
  TempDir dir;
  const std::string path = dir.File("missing.db");
  TUniConnection c;
  PrepareConnection(c, path);
  SetEncryption(c, "leAES256", kKey);
  ExpectMentions(ConnectError(c), "the file does not exist");
  EXPECT_FALSE(fs::exists(path));

  // The same connection is retried after its failed Connect, now with creation allowed.
  c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c.Connect();
  c.Disconnect();
  // An enciphered empty database, not a plain one and not an empty file.
  EXPECT_EQ(InspectDatabaseFile(path), TDatabaseFileKind::Encrypted);
  // A created empty database holds at least one enciphered page, so it is larger than 4096 bytes
  // rather than zero length.
  EXPECT_GT(fs::file_size(path), 4096u);
  TUniConnection plain;
  PrepareConnection(plain, path);
  // Opening without any key must fail on the enciphered file.
  EXPECT_NE(ConnectError(plain), "");
}

TEST(EncryptedConnection, EncipheredFileWithoutKeyAsksForThePassword) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  CreateFilled(path, "leBlowfish", 10);
  const auto before = FolderBytes(dir.Path());

  TUniConnection c;
  // No encryption options are set, only creation allowed, so the enciphered file must be
  // recognised rather than overwritten.
  PrepareConnection(c, path, true);
  const std::string msg = ConnectError(c);
  ExpectMentions(msg, "encrypted");
  ExpectMentions(msg, "password");
  ExpectMentions(msg, "enc.db");
  EXPECT_FALSE(c.Connected());

  // A blank password through the logon's path ends the same way.
  c.SetPassword("   ");
  EXPECT_EQ(TryAllError(c), msg);
  EXPECT_EQ(FolderBytes(dir.Path()), before);
}

TEST(EncryptedConnection, DamagedOrForeignFilesGiveClearErrors) {
  TempDir dir;
  CreateFilled(dir.File("source.db"), "leAES256", 200);
  const std::string whole = ReadFile(dir.File("source.db"));
  {
    TUniConnection c;
    PrepareConnection(c, dir.File("plain.db"), true);
    c.Connect();
    c.ExecSQL("CREATE TABLE t(a)");
  }
  // A fixed seed gives the same 8192 bytes on every run; each step takes the top byte of the
  // linear congruential state.
  std::string random(8192, '\0');
  uint32_t state = 12345;
  for (char& ch : random) {
    state = state * 1103515245u + 12345u;
    ch = static_cast<char>(state >> 24);
  }
  WriteFile(dir.File("random.db"), random);
  // 100 bytes keeps less than a header; the page cut drops the last 1000 bytes, leaving a partial
  // final page.
  WriteFile(dir.File("header-cut.db"), whole.substr(0, 100));
  WriteFile(dir.File("page-cut.db"), whole.substr(0, whole.size() - 1000));

  struct Case {
    std::string file;
    std::string key;
    std::string expected;
  } cases[] = {
      {"plain.db", kKey, "is not encrypted: open it without an encryption key"},
      {"random.db", kKey, "is not a database or is damaged"},
      {"random.db", "", "file is not a database"},
      {"header-cut.db", kKey, "damaged: it was cut short"},
      {"page-cut.db", kKey, "damaged: it was cut short"},
      {"page-cut.db", "", "encrypted"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file + (k.key.empty() ? " without key" : " with key"));
    const std::string path = dir.File(k.file);
    const std::string before = ReadFile(path);
    TUniConnection c;
    PrepareConnection(c, path, true);
    SetEncryption(c, "leAES256", k.key);
    const std::string msg = ConnectError(c);
    ExpectMentions(msg, k.expected);
    ExpectMentions(msg, k.file);
    EXPECT_FALSE(c.Connected());
    // The logon's path gives the same message; with a password it tries
    // the SQLCipher formats on a file that might be one, and says so.
    TUniConnection logon;
    PrepareConnection(logon, path, true);
    logon.SetPassword(k.key);
    // With a password, the logon also tries the SQLCipher formats on random bytes, so its message
    // widens to allow that the file is no database.
    if (k.file == "random.db" && !k.key.empty())
      ExpectMentions(TryAllError(logon), "or the file is not a database");
    else
      EXPECT_EQ(TryAllError(logon), msg);
    // No case, on either path, may change the file, even though creation is allowed.
    EXPECT_EQ(ReadFile(path), before);
  }
}

TEST(TryEncryptionAlgorithms, WrongPasswordFailsWithLastTriesMessageAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  CreateFilled(path, "leCast128", 10);
  const auto before = FolderBytes(dir.Path());
  TUniConnection c;
  PrepareConnection(c, path);
  c.SetPassword("not the password");
  const uint64_t derivations = TPageCipher::KdfRuns();
  const std::string msg = TryAllError(c);
  // The file is leCast128, yet every try together costs a single derivation.
  EXPECT_EQ(TPageCipher::KdfRuns() - derivations, 1u);
  ExpectMentions(msg, "the encryption key or the encryption algorithm is wrong");
  EXPECT_EQ(msg.find("not the password"), std::string::npos) << msg;
  EXPECT_FALSE(c.Connected());
  // After all tries fail the option is left at "leRC4", not at the file's real algorithm and not
  // cleared.
  EXPECT_EQ(c.SpecificOptions().Values("EncryptionAlgorithm"), "leRC4");
  EXPECT_EQ(FolderBytes(dir.Path()), before);
}

TEST(TryEncryptionAlgorithms, PasswordIsUsedAsTyped) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  {
    TUniConnection c;
    PrepareConnection(c, path, true);
    SetEncryption(c, "leAES128", " padded ");
    c.Connect();
  }
  TUniConnection c;
  PrepareConnection(c, path);
  c.SetPassword("padded");
  // The password is not trimmed: "padded" without spaces must fail.
  EXPECT_NE(TryAllError(c), "");
  c.SetPassword(" padded ");
  EXPECT_EQ(TryEncryptionAlgorithms(c), "leAES128");
}

TEST(TryEncryptionAlgorithms, NewOrEmptyFileWithPasswordGetsTheNewFileFormat) {
  TempDir dir;
  // The logon's "New " path leaves an empty file; a target that does not
  // exist yet is created with ForceCreateDatabase. New files are SQLCipher 4
  // unless the setting keeps the program's own AES-256 format.
  WriteFile(dir.File("empty.db"), "");
  WriteFile(dir.File("empty-own.db"), "");
  struct Case {
    std::string file;
    bool force;
    std::string format;
    TDatabaseFileKind kind;
  } cases[] = {{"empty.db", false, "SQLCipher 4", TDatabaseFileKind::Other},
               {"missing.db", true, "SQLCipher 4", TDatabaseFileKind::Other},
               {"empty-own.db", false, "leAES256", TDatabaseFileKind::Encrypted},
               {"missing-own.db", true, "leAES256", TDatabaseFileKind::Encrypted}};
  EXPECT_EQ(NewFileEncryptionAlgorithm(), "SQLCipher 4");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const std::string path = dir.File(k.file);
    {
      // Set before the connection tries, because the new-file format is read when an empty or
      // missing file is met.
      SetNewFileEncryptionAlgorithm(k.format);
      TUniConnection c;
      PrepareConnection(c, path, k.force);
      c.SetPassword(kKey);
      EXPECT_EQ(TryEncryptionAlgorithms(c), k.format);
      EXPECT_EQ(c.SpecificOptions().Values("EncryptionAlgorithm"), k.format);
      c.ExecSQL(std::string("CREATE TABLE t(txt); INSERT INTO t VALUES ('") + kMarker + "')");
      // Put back at once so later cases and later tests start from the default.
      SetNewFileEncryptionAlgorithm("SQLCipher 4");
    }
    EXPECT_EQ(InspectDatabaseFile(path), k.kind);
    TUniConnection c;
    PrepareConnection(c, path);
    SetEncryption(c, k.format, kKey);
    c.Connect();
    EXPECT_EQ(QueryValue(c, "SELECT txt FROM t"), kMarker);
  }
  EXPECT_FALSE(AnyFileHoldsMarker(dir.Path()));
  // An unknown name throws, and the setting keeps its previous value.
  EXPECT_THROW(SetNewFileEncryptionAlgorithm("leROT13"), Exception);
  EXPECT_EQ(NewFileEncryptionAlgorithm(), "SQLCipher 4");
}

TEST(TryEncryptionAlgorithms, NewFileIgnoresTheAlgorithmAnEarlierLogonLeftSet) {
  TempDir dir;
  CreateFilled(dir.File("old.db"), "leRC4", 1);
  TUniConnection c;
  PrepareConnection(c, dir.File("old.db"), true);
  c.SetPassword(kKey);
  EXPECT_EQ(TryEncryptionAlgorithms(c), "leRC4");
  // The connection keeps "leRC4" in its options after this; the next try must not reuse it for a
  // new file.
  c.Disconnect();

  // Same connection object, new target path and new password.
  c.SetDatabase(dir.File("new.db"));
  c.SetPassword("another password");
  EXPECT_EQ(TryEncryptionAlgorithms(c), "SQLCipher 4");
  c.Disconnect();
  TUniConnection check;
  PrepareConnection(check, dir.File("new.db"));
  SetEncryption(check, "SQLCipher 4", "another password");
  EXPECT_EQ(ConnectError(check), "");
}

TEST(TryEncryptionAlgorithms, BlankPasswordOpensPlainFileAndClearsAStaleKey) {
  TempDir dir;
  const std::string path = dir.File("plain.db");
  TUniConnection c;
  PrepareConnection(c, path, true);
  // A key and algorithm left from an earlier use; a blank password must clear both rather than
  // apply them.
  SetEncryption(c, "leRC4", "stale key");
  c.SetPassword("");
  EXPECT_EQ(TryEncryptionAlgorithms(c), "");
  EXPECT_TRUE(c.Connected());
  // Reset to the default algorithm with an empty key, so a later Connect opens the file plain.
  EXPECT_EQ(c.SpecificOptions().Values("EncryptionAlgorithm"), "leDefault");
  EXPECT_EQ(c.SpecificOptions().Values("EncryptionKey"), "");
  c.ExecSQL("CREATE TABLE t(a)");
  c.Disconnect();
  EXPECT_EQ(InspectDatabaseFile(path), TDatabaseFileKind::Plain);
}

TEST(TryEncryptionAlgorithms, LockedFileReportsTheLockNotAWrongKey) {
  TempDir dir;
  const std::string path = dir.File("enc.db");
  CreateFilled(path, "leAES192", 10);
  TUniConnection holder;
  PrepareConnection(holder, path);
  SetEncryption(holder, "leAES192", kKey);
  holder.Connect();
  // Exclusive locking mode plus an exclusive transaction keeps the lock held until the rollback.
  holder.ExecSQL("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");

  TUniConnection c;
  PrepareConnection(c, path);
  // With no busy wait, the locked file fails at once instead of stalling every try.
  c.SetBusyTimeout(0);
  c.SetPassword(kKey);
  ExpectMentions(TryAllError(c), "locked");
  EXPECT_FALSE(c.Connected());

  holder.Rollback();
  holder.Disconnect();
  // Once the lock is released, the same connection succeeds, so the failed tries left nothing
  // behind that blocks it.
  EXPECT_EQ(TryEncryptionAlgorithms(c), "leAES192");
}

}  // namespace
