// Opening SQLite database files, plain or enciphered, by algorithm name and key.
//
// An enciphered file is made and read through the VFS of TCipherVfs: every
// page of the database and of its rollback journal is enciphered with the
// named OpenSSL cipher under a key derived from the password with
// PBKDF2-HMAC-SHA256 and a random salt stored in the file. A wrong key or
// algorithm is told from a key check value in the file header before SQLite
// touches the file, so it fails with a message and changes nothing on disk.
// Keys never appear in messages; key buffers are cleansed when freed.
//
// Algorithm names, in the order a logon tries them: "leTripleDES",
// "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4".
// "leDefault" (or an empty name) with a key means "leAES256". An empty key
// means a plain file, whatever the algorithm name. Blowfish, CAST-128 and RC4
// need OpenSSL's legacy provider; when it cannot be loaded, opening with them
// fails with a message saying so. AES-256 is the algorithm to choose; the
// others exist for files made with them.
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

// The seven algorithm names, in the order a logon tries them.
const std::vector<std::string>& EncryptionAlgorithmNames();
// True for the seven names and "leDefault" (case-insensitive).
bool IsEncryptionAlgorithmName(const std::string& name);

enum class TDatabaseFileKind {
  Missing,    // no such file
  Empty,      // a file of 0 bytes
  Plain,      // starts like a plain SQLite database
  Encrypted,  // starts with the header of an enciphered database
  Other       // anything else: not a database, or damaged
};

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
//    enciphered empty database); `kdfIterations` is used for it;
//  - an existing enciphered file opens only with its own algorithm and
//    password; the iteration count stored in the file is used;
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
