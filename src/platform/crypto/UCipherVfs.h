// An SQLite VFS that enciphers databases page by page.
//
// Layout of a database file in the program's own format:
//   [0, kHeaderSize)    file header in clear: magic, format version, KDF
//                       iteration count, page size, reserved bytes per page,
//                       salt, and a key check value (an HMAC under the derived
//                       keys of the header's first kCheckedSize bytes)
//   [kHeaderSize, ...)  SQLite's pages, each enciphered on its own (TPageCipher)
// SQLite sees only the pages: sizes and offsets are shifted by kHeaderSize, so
// its own database header in page 1 works as usual, in enciphered form.
// Format version 2 binds each page's number into its MAC; files of version
// 1 are read and written as version 1.
//
// A file in a SQLCipher format has no header of ours: it is SQLite's pages,
// each enciphered as TPageCipher describes, with the salt in the first 16
// bytes of page 1. Its page size is found when its key is checked.
//
// Files of an enciphered database:
//  - the rollback journal: each page image is enciphered like a page of the
//    database, under its page number; the journal's own headers, page
//    numbers and checksums stay in clear, as SQLite reads them on their own.
//    In the SQLCipher formats a record's checksum is that of the enciphered
//    image, as SQLCipher writes and checks it, so a hot journal left by
//    either program is rolled back by the other;
//  - WAL files are refused (the VFS offers no shared memory, so SQLite keeps a
//    rollback journal; in exclusive locking mode the WAL open fails);
//  - temporary files (temp tables, sorter, statement journals) live in memory
//    and never reach the disk.
// A main database opened through the VFS without keys handed over (see
// TKeyHandoff), for example an attached plain file, passes through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UPageCipher.h"

class TCipherVfs {
 public:
  static constexpr const char* kName = "tabulo-cipher";
  static constexpr size_t kHeaderSize = 4096;
  static constexpr size_t kMagicSize = 16;
  static constexpr size_t kCheckedSize = 64;
  static constexpr size_t kHeaderUsed = kCheckedSize + TPageCipher::kCheckSize;
  // The version new files get, and the oldest one still read.
  static constexpr uint32_t kFormatVersion = 2;
  static constexpr uint32_t kOldestFormatVersion = 1;

  struct THeader {
    uint32_t Version = 0;
    uint32_t Iterations = 0;
    uint32_t PageSize = 0;
    uint32_t Reserve = 0;
    TPageCipher::TSalt Salt{};
  };

  // Registers the VFS with SQLite; only the first call does it, from any
  // thread. Throws Exception when SQLite refuses.
  static void Register();

  // True when bytes start with the magic of an enciphered file.
  static bool HasMagic(const unsigned char* bytes, size_t size);
  // The header fields, or nullopt when the bytes are not a header of ours.
  static std::optional<THeader> ParseHeader(const unsigned char* bytes, size_t size);
  // The whole header block for a file of the given keys and page size.
  static std::vector<unsigned char> BuildHeader(const TPageCipher::TKeys& keys, uint32_t pageSize);
  // True when the header's key check value matches the keys.
  static bool KeysMatchHeader(const TPageCipher::TKeys& keys, const unsigned char* header,
                              size_t size);

  // While alive, the next main database that this thread opens through the
  // VFS is enciphered with these keys. `isNew` says the file must be empty (a
  // new database); otherwise it must carry the keys' salt. `pageSize` is
  // that of an existing SQLCipher file (found by its key check; a file of
  // ours states it in its header). Keys stay in memory only: they never
  // travel in a file name or URI.
  class TKeyHandoff {
   public:
    TKeyHandoff(std::shared_ptr<const TPageCipher::TKeys> keys, bool isNew, uint32_t pageSize = 0);
    ~TKeyHandoff();
    TKeyHandoff(const TKeyHandoff&) = delete;
    TKeyHandoff& operator=(const TKeyHandoff&) = delete;
  };
};
