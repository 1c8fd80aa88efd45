// Opening SQLite database files, plain or enciphered, by algorithm name and key.
//
// An enciphered file is made and read through the VFS of TCipherVfs: every
// page of the database and of its rollback journal is enciphered under a key
// derived from the password and a random salt stored in the file. Two kinds
// of enciphered files exist:
//  - the program's own format, with the seven algorithms "leTripleDES",
//    "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4"
//    (PBKDF2-HMAC-SHA256; a header of its own, with a key check value);
//  - the SQLCipher formats "SQLCipher 4" and "SQLCipher 3", which SQLCipher
//    and the tools built on it open with the same password (the key is
//    checked with the MAC of page 1).
// A wrong key or algorithm is found before SQLite touches the file, so it
// fails with a message and changes nothing on disk. Keys never appear in
// messages; key buffers are cleansed when freed.
//
// "leDefault" (or an empty name) with a key means "leAES256" for a file in
// the program's own format, "SQLCipher 4" for any other existing file, and
// NewFileEncryptionAlgorithm for a new one. An empty key means a plain file,
// whatever the algorithm name. Blowfish, CAST-128 and RC4 need OpenSSL's
// legacy provider; when it cannot be loaded, opening with them fails with a
// message saying so. The others exist for files made with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UPageCipher.h"

#include "UException.h"

struct sqlite3;

// The failure of an existing enciphered file's key check: the key or the
// algorithm is wrong. Nothing was read or written, so another algorithm may
// be tried; every other failure of OpenEncryptedDatabase is a plain Exception.
class EEncryptionKeyMismatch : public Exception {
 public:
  using Exception::Exception;
};

// Registers the enciphering VFS with SQLite. Safe to call from any thread and
// any number of times; OpenEncryptedDatabase calls it itself.
void RegisterCipherVfs();

// The nine algorithm names, in the order a logon tries them: the seven of
// the program's own format, then "SQLCipher 4", "SQLCipher 3".
const std::vector<std::string>& EncryptionAlgorithmNames();
// True for the nine names and "leDefault" (case-insensitive).
bool IsEncryptionAlgorithmName(const std::string& name);

enum class TDatabaseFileKind {
  Missing,    // no such file
  Empty,      // a file of 0 bytes
  Plain,      // starts like a plain SQLite database
  Encrypted,  // starts with the header of the program's own enciphered format
  Other       // anything else: a SQLCipher file, not a database, or damaged
};

// The algorithms that may open an existing file of this kind, in the order a
// logon tries them: the seven for Encrypted, the SQLCipher formats for
// Other, none for the rest.
std::vector<std::string> EncryptionAlgorithmNamesFor(TDatabaseFileKind kind);
// The canonical name of the algorithm that a key with this name opens or
// makes `path` with (see "leDefault" above). Throws for an unknown name.
std::string EffectiveEncryptionAlgorithm(const std::string& algorithm, const std::string& path);

// The algorithm a new file made with a password gets: "SQLCipher 4" unless
// set otherwise (a setting of the program; "leAES256" keeps the program's
// own format). Set it before logons start; throws for an unknown name.
void SetNewFileEncryptionAlgorithm(const std::string& name);
const std::string& NewFileEncryptionAlgorithm();

// What the first bytes of a file say it is. Never throws.
TDatabaseFileKind InspectDatabaseFile(const std::string& path);
// True when the file starts with the header of an enciphered database.
bool LooksEncrypted(const std::string& path);

// Opens the database at `path` with sqlite3_open_v2 flags (for example
// SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) and returns the handle, which
// the caller closes with sqlite3_close. Before returning it has read the
// schema once, so a damaged file or a hot journal is dealt with here.
//
// With an empty key the file is opened as a plain database through SQLite's
// default VFS; an enciphered file then fails with a message that a key is
// needed (and its hot journal is left alone).
//
// With a key:
//  - a missing or empty file becomes a new enciphered database when the flags
//    hold SQLITE_OPEN_CREATE (it is written at once, so the file on disk is an
//    enciphered empty database); `kdfIterations` is used for it in the
//    program's own format, the format's own count in a SQLCipher format;
//  - an existing enciphered file opens only with its own algorithm and
//    password; the iteration count stored in the file is used (a SQLCipher
//    file: its format's default; its page size is found from page 1);
//  - a plain database, a file of another kind, or a damaged file fails.
// `busyTimeoutMs` is set on the handle before its first read, so a file that
// another connection holds locked for a moment is waited for, not refused.
// Failures throw Exception with a message that names the file, never the key.
// WAL journal mode is not available on enciphered databases (setting it
// leaves the rollback journal in place), nor is a later change of page size.
sqlite3* OpenEncryptedDatabase(const std::string& path, const std::string& algorithm,
                               const std::string& key, int sqliteOpenFlags,
                               uint32_t kdfIterations = kDefaultKdfIterations,
                               int busyTimeoutMs = 0);

// The keys of an existing enciphered file for an ATTACH: while an object
// lives, the next database file this thread opens through the enciphering
// VFS (the file that ATTACH opens on a connection made by
// OpenEncryptedDatabase with a key) is read with them. The key and the
// algorithm are checked against the file's header first, as when opening
// it: a wrong one throws EEncryptionKeyMismatch, a damaged file Exception.
// Without this object a file attached to such a connection is read as a
// plain file.
class TEncryptedAttachKeys {
 public:
  TEncryptedAttachKeys(const std::string& path, const std::string& algorithm,
                       const std::string& key);
  ~TEncryptedAttachKeys();
  TEncryptedAttachKeys(const TEncryptedAttachKeys&) = delete;
  TEncryptedAttachKeys& operator=(const TEncryptedAttachKeys&) = delete;

 private:
  struct THandoff;
  std::unique_ptr<THandoff> Handoff_;
};
