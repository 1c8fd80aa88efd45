#include "UCipherVfs.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include <openssl/crypto.h>
#include <sqlite3.h>

#include "UException.h"
#include "USqliteSetup.h"

namespace {

constexpr unsigned char kMagic[TCipherVfs::kMagicSize] = {'T', 'a', 'b', 'u', 'l', 'o', '-', 'C',
                                                          'i', 'p', 'h', 'e', 'r', '-', 'D', 'B'};

enum class TFileKind { Pass, MainCipher, JournalCipher, Memory };

// What the VFS keeps per open file. SQLite hands one file object to one
// connection at a time, so a state is never used by two threads at once.
struct TFileState {
  TFileKind Kind = TFileKind::Pass;
  sqlite3_file* Real = nullptr;  // the default VFS's file; none for Memory
  std::shared_ptr<const TPageCipher::TKeys> Keys;
  std::unique_ptr<TPageCipher> Cipher;
  uint32_t PageSize = 0;  // MainCipher: 0 until the first page is written
  sqlite3_int64 HeaderSize = 0;  // MainCipher: bytes before page 1
  bool HeaderWritten = false;
  // JournalCipher of a SQLCipher file: what to add to the checksum SQLite
  // writes or reads next at ChecksumOffset (see JournalWrite).
  sqlite3_int64 ChecksumOffset = -1;
  uint32_t ChecksumDelta = 0;
  const TFileState* Main = nullptr;  // JournalCipher: its database, which outlives it
  std::vector<unsigned char> Stored;
  std::vector<unsigned char> Plain;
  std::vector<unsigned char> Memory;
};

struct TCipherFile {
  sqlite3_file Base;
  TFileState* State;
};

// The default VFS's file object follows ours in the block SQLite allocates.
constexpr size_t kRealOffset = (sizeof(TCipherFile) + 15) & ~size_t{15};

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs{};
sqlite3_io_methods gMethods{};
std::once_flag gRegisterOnce;

thread_local std::shared_ptr<const TPageCipher::TKeys> tHandoffKeys;
thread_local bool tHandoffIsNew = false;
thread_local uint32_t tHandoffPageSize = 0;

void Put32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

uint32_t Get32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TFileState& StateOf(sqlite3_file* f) { return *reinterpret_cast<TCipherFile*>(f)->State; }

void SizeBuffers(TFileState& s, size_t pageSize) {
  s.Stored.resize(pageSize);
  s.Plain.resize(pageSize);
}

// ---- files in memory ------------------------------------------------------

int MemoryRead(TFileState& s, void* buf, int amt, sqlite3_int64 off) {
  auto* out = static_cast<unsigned char*>(buf);
  const auto size = static_cast<sqlite3_int64>(s.Memory.size());
  const sqlite3_int64 have = off >= size ? 0 : std::min<sqlite3_int64>(amt, size - off);
  if (have > 0) std::memcpy(out, s.Memory.data() + off, static_cast<size_t>(have));
  if (have == amt) return SQLITE_OK;
  std::memset(out + have, 0, static_cast<size_t>(amt - have));
  return SQLITE_IOERR_SHORT_READ;
}

int MemoryWrite(TFileState& s, const void* buf, int amt, sqlite3_int64 off) {
  const auto end = static_cast<size_t>(off) + static_cast<size_t>(amt);
  if (s.Memory.size() < end) s.Memory.resize(end);
  std::memcpy(s.Memory.data() + off, buf, static_cast<size_t>(amt));
  return SQLITE_OK;
}

// ---- the enciphered database ----------------------------------------------

int WriteHeader(TFileState& s) {
  if (s.HeaderSize == 0) {  // a SQLCipher file: its salt is part of page 1
    s.HeaderWritten = true;
    return SQLITE_OK;
  }
  const std::vector<unsigned char> header = TCipherVfs::BuildHeader(*s.Keys, s.PageSize);
  const int rc =
      s.Real->pMethods->xWrite(s.Real, header.data(), static_cast<int>(header.size()), 0);
  if (rc == SQLITE_OK) s.HeaderWritten = true;
  return rc;
}

// Reads any byte range of the database: every page it touches is read and
// deciphered whole. A page that fails its MAC is an error, never garbage.
int MainRead(TFileState& s, void* buf, int amt, sqlite3_int64 off) {
  auto* out = static_cast<unsigned char*>(buf);
  const sqlite3_int64 pageSize = s.PageSize;
  if (pageSize == 0) {
    std::memset(out, 0, static_cast<size_t>(amt));
    return SQLITE_IOERR_SHORT_READ;
  }
  bool shortRead = false;
  sqlite3_int64 pos = off;
  sqlite3_int64 done = 0;
  while (done < amt) {
    const sqlite3_int64 page = pos / pageSize;
    const sqlite3_int64 inPage = pos % pageSize;
    const sqlite3_int64 n = std::min(pageSize - inPage, amt - done);
    unsigned char* dest = out + done;
    const auto pageNo = static_cast<uint32_t>(page + 1);
    const int rc = s.Real->pMethods->xRead(s.Real, s.Stored.data(), static_cast<int>(pageSize),
                                           s.HeaderSize + page * pageSize);
    if (rc == SQLITE_IOERR_SHORT_READ) {
      std::memset(dest, 0, static_cast<size_t>(n));
      shortRead = true;
    } else if (rc != SQLITE_OK) {
      return rc;
    } else if (inPage == 0 && n == pageSize) {
      if (!s.Cipher->DecryptPage(s.Stored.data(), dest, static_cast<size_t>(pageSize), pageNo))
        return SQLITE_IOERR_DATA;
    } else if (!s.Cipher->DecryptPage(s.Stored.data(), s.Plain.data(),
                                      static_cast<size_t>(pageSize), pageNo)) {
      // SQLite reads the start of page 1 before it takes a lock and before
      // a hot journal repairs a page 1 that a power loss left half written;
      // it only guesses the page size from it and reads page 1 again once
      // it holds the lock. Read as empty there; a damaged page 1 then fails
      // that second, whole read.
      if (off != 0 || amt >= pageSize) return SQLITE_IOERR_DATA;
      std::memset(out, 0, static_cast<size_t>(amt));
      return SQLITE_IOERR_SHORT_READ;
    } else {
      std::memcpy(dest, s.Plain.data() + inPage, static_cast<size_t>(n));
    }
    done += n;
    pos += n;
  }
  return shortRead ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

// SQLite writes its database in whole, aligned pages. Anything else, a
// change of page size, or a page 1 without room for IV and MAC in its
// reserved bytes is refused: enciphering it would lose data. (SQLCipher
// itself may leave more reserved bytes than its format needs, for example in
// a version 3 file written by version 4: the MAC and IV sit at the end of
// the page all the same.)
int MainWrite(TFileState& s, const void* buf, int amt, sqlite3_int64 off) {
  const auto* plain = static_cast<const unsigned char*>(buf);
  if (s.PageSize == 0) {
    if (off != 0 || !TPageCipher::IsValidPageSize(static_cast<size_t>(amt)))
      return SQLITE_IOERR_WRITE;
    s.PageSize = static_cast<uint32_t>(amt);
    SizeBuffers(s, s.PageSize);
  }
  if (static_cast<uint32_t>(amt) != s.PageSize || off % s.PageSize != 0) return SQLITE_IOERR_WRITE;
  if (off == 0) {
    const uint32_t declared = (uint32_t{plain[16]} << 8) | plain[17];
    if ((declared == 1 ? 65536u : declared) != s.PageSize) return SQLITE_IOERR_WRITE;
    if (plain[20] < s.Cipher->ReserveSize()) return SQLITE_IOERR_WRITE;
  }
  if (!s.HeaderWritten) {
    const int rc = WriteHeader(s);
    if (rc != SQLITE_OK) return rc;
  }
  const auto pageNo = static_cast<uint32_t>(off / s.PageSize + 1);
  if (!s.Cipher->EncryptPage(plain, s.Stored.data(), s.PageSize, pageNo)) return SQLITE_IOERR_WRITE;
  return s.Real->pMethods->xWrite(s.Real, s.Stored.data(), amt, s.HeaderSize + off);
}

// ---- the rollback journal of an enciphered database -------------------------

// A journal record is a 4-byte page number, the page image, and a 4-byte
// checksum; SQLite writes and reads the three parts separately, and journal
// headers start at sector boundaries. So a page image is exactly a page-sized
// access at an offset that is 4 past a multiple of 8, and nothing else is.
bool IsJournalPage(const TFileState& s, int amt, sqlite3_int64 off) {
  const uint32_t pageSize = s.Main->PageSize;
  return pageSize != 0 && static_cast<uint32_t>(amt) == pageSize && off % 8 == 4;
}

// The page number a journal record holds in its first 4 bytes (big-endian),
// read back from the file: SQLite writes it before the page image and reads
// it before the image too. 0 when it cannot be read.
uint32_t JournalPageNo(TFileState& s, sqlite3_int64 imageOffset) {
  unsigned char bytes[4];
  if (s.Real->pMethods->xRead(s.Real, bytes, 4, imageOffset - 4) != SQLITE_OK) return 0;
  return Get32(bytes);
}

// SQLite's journal checksum of a page image: a sum of bytes sampled every
// 200 bytes down from 200 before its end. Only the difference between two
// images' sums is needed, so the journal's nonce is left out.
uint32_t SampleSum(const unsigned char* image, size_t size) {
  uint32_t sum = 0;
  for (sqlite3_int64 i = static_cast<sqlite3_int64>(size) - 200; i > 0; i -= 200) sum += image[i];
  return sum;
}

// A SQLCipher journal checks the enciphered image, SQLite checks the one we
// hand it: the checksum next to the image is moved by the difference.
void NoteChecksumDelta(TFileState& s, sqlite3_int64 imageOffset, size_t size,
                       const unsigned char* from, const unsigned char* to) {
  if (!s.Cipher->IsSqlCipher()) return;
  s.ChecksumOffset = imageOffset + static_cast<sqlite3_int64>(size);
  s.ChecksumDelta = SampleSum(to, size) - SampleSum(from, size);
}

bool IsChecksumAccess(const TFileState& s, int amt, sqlite3_int64 off) {
  return amt == 4 && off == s.ChecksumOffset;
}

int JournalRead(TFileState& s, void* buf, int amt, sqlite3_int64 off) {
  auto* out = static_cast<unsigned char*>(buf);
  if (IsChecksumAccess(s, amt, off)) {
    s.ChecksumOffset = -1;
    const int rc = s.Real->pMethods->xRead(s.Real, buf, amt, off);
    if (rc == SQLITE_OK) Put32(out, Get32(out) + s.ChecksumDelta);
    return rc;
  }
  if (!IsJournalPage(s, amt, off)) return s.Real->pMethods->xRead(s.Real, buf, amt, off);
  SizeBuffers(s, static_cast<size_t>(amt));
  int rc = s.Real->pMethods->xRead(s.Real, s.Stored.data(), amt, off);
  if (rc == SQLITE_OK && !s.Cipher->DecryptPage(s.Stored.data(), out, static_cast<size_t>(amt),
                                                JournalPageNo(s, off)))
    rc = SQLITE_IOERR_SHORT_READ;  // a torn record: SQLite ends the playback here
  if (rc == SQLITE_IOERR_SHORT_READ) std::memset(buf, 0, static_cast<size_t>(amt));
  if (rc == SQLITE_OK) NoteChecksumDelta(s, off, static_cast<size_t>(amt), s.Stored.data(), out);
  return rc;
}

int JournalWrite(TFileState& s, const void* buf, int amt, sqlite3_int64 off) {
  const auto* in = static_cast<const unsigned char*>(buf);
  if (IsChecksumAccess(s, amt, off)) {
    s.ChecksumOffset = -1;
    unsigned char checksum[4];
    Put32(checksum, Get32(in) + s.ChecksumDelta);
    return s.Real->pMethods->xWrite(s.Real, checksum, amt, off);
  }
  if (!IsJournalPage(s, amt, off)) return s.Real->pMethods->xWrite(s.Real, buf, amt, off);
  SizeBuffers(s, static_cast<size_t>(amt));
  if (!s.Cipher->EncryptPage(in, s.Stored.data(), static_cast<size_t>(amt), JournalPageNo(s, off)))
    return SQLITE_IOERR_WRITE;
  NoteChecksumDelta(s, off, static_cast<size_t>(amt), in, s.Stored.data());
  return s.Real->pMethods->xWrite(s.Real, s.Stored.data(), amt, off);
}

// ---- io methods -------------------------------------------------------------
// No exception may cross into SQLite: each method maps them to an I/O error.

int XClose(sqlite3_file* f) {
  auto* cf = reinterpret_cast<TCipherFile*>(f);
  int rc = SQLITE_OK;
  if (cf->State != nullptr) {
    sqlite3_file* real = cf->State->Real;
    if (real != nullptr && real->pMethods != nullptr) rc = real->pMethods->xClose(real);
    delete cf->State;
    cf->State = nullptr;
  }
  return rc;
}

int XRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
  try {
    TFileState& s = StateOf(f);
    switch (s.Kind) {
      case TFileKind::Memory:
        return MemoryRead(s, buf, amt, off);
      case TFileKind::MainCipher:
        return MainRead(s, buf, amt, off);
      case TFileKind::JournalCipher:
        return JournalRead(s, buf, amt, off);
      case TFileKind::Pass:
        break;
    }
    return s.Real->pMethods->xRead(s.Real, buf, amt, off);
  } catch (...) {
    return SQLITE_IOERR_READ;
  }
}

int XWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
  try {
    TFileState& s = StateOf(f);
    switch (s.Kind) {
      case TFileKind::Memory:
        return MemoryWrite(s, buf, amt, off);
      case TFileKind::MainCipher:
        return MainWrite(s, buf, amt, off);
      case TFileKind::JournalCipher:
        return JournalWrite(s, buf, amt, off);
      case TFileKind::Pass:
        break;
    }
    return s.Real->pMethods->xWrite(s.Real, buf, amt, off);
  } catch (...) {
    return SQLITE_IOERR_WRITE;
  }
}

int XTruncate(sqlite3_file* f, sqlite3_int64 size) {
  try {
    TFileState& s = StateOf(f);
    if (s.Kind == TFileKind::Memory) {
      if (static_cast<size_t>(size) < s.Memory.size()) s.Memory.resize(static_cast<size_t>(size));
      return SQLITE_OK;
    }
    if (s.Kind == TFileKind::MainCipher) {
      if (!s.HeaderWritten) return SQLITE_OK;  // nothing on disk yet
      size += s.HeaderSize;
    }
    return s.Real->pMethods->xTruncate(s.Real, size);
  } catch (...) {
    return SQLITE_IOERR_TRUNCATE;
  }
}

int XSync(sqlite3_file* f, int flags) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return SQLITE_OK;
  return s.Real->pMethods->xSync(s.Real, flags);
}

int XFileSize(sqlite3_file* f, sqlite3_int64* size) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) {
    *size = static_cast<sqlite3_int64>(s.Memory.size());
    return SQLITE_OK;
  }
  const int rc = s.Real->pMethods->xFileSize(s.Real, size);
  if (rc == SQLITE_OK && s.Kind == TFileKind::MainCipher)
    *size = std::max<sqlite3_int64>(0, *size - s.HeaderSize);
  return rc;
}

int XLock(sqlite3_file* f, int level) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return SQLITE_OK;
  return s.Real->pMethods->xLock(s.Real, level);
}

int XUnlock(sqlite3_file* f, int level) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return SQLITE_OK;
  return s.Real->pMethods->xUnlock(s.Real, level);
}

int XCheckReservedLock(sqlite3_file* f, int* out) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) {
    *out = 0;
    return SQLITE_OK;
  }
  return s.Real->pMethods->xCheckReservedLock(s.Real, out);
}

int XFileControl(sqlite3_file* f, int op, void* arg) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return SQLITE_NOTFOUND;
  // Size hints and chunked growth would size the file without the header in
  // mind and leave unwritten pages that fail their MAC; they are only hints.
  if (s.Kind == TFileKind::MainCipher &&
      (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE))
    return SQLITE_OK;
  return s.Real->pMethods->xFileControl(s.Real, op, arg);
}

int XSectorSize(sqlite3_file* f) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return 512;
  return s.Real->pMethods->xSectorSize(s.Real);
}

int XDeviceCharacteristics(sqlite3_file* f) {
  TFileState& s = StateOf(f);
  if (s.Kind == TFileKind::Memory) return 0;
  const int caps = s.Real->pMethods->xDeviceCharacteristics(s.Real);
  if (s.Kind == TFileKind::Pass) return caps;
  // Atomic-write shortcuts would let SQLite skip the journal or batch writes
  // past this layer.
  constexpr int kAtomic = SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_ATOMIC512 | SQLITE_IOCAP_ATOMIC1K |
                          SQLITE_IOCAP_ATOMIC2K | SQLITE_IOCAP_ATOMIC4K | SQLITE_IOCAP_ATOMIC8K |
                          SQLITE_IOCAP_ATOMIC16K | SQLITE_IOCAP_ATOMIC32K | SQLITE_IOCAP_ATOMIC64K |
                          SQLITE_IOCAP_BATCH_ATOMIC | SQLITE_IOCAP_SAFE_APPEND;
  return caps & ~kAtomic;
}

// ---- the VFS ------------------------------------------------------------------

// The state of the database a journal or WAL name belongs to, when that
// database was opened through this VFS.
const TFileState* DatabaseOf(const char* name) {
  sqlite3_file* db = sqlite3_database_file_object(name);
  if (db == nullptr || db->pMethods != &gMethods) return nullptr;
  return reinterpret_cast<TCipherFile*>(db)->State;
}

// Checks the freshly opened real file against the handed-over keys: a new
// database must be empty, an existing one must carry the keys' salt.
int CheckMainFile(TFileState& s, bool isNew, uint32_t pageSize) {
  sqlite3_int64 size = 0;
  int rc = s.Real->pMethods->xFileSize(s.Real, &size);
  if (rc != SQLITE_OK) return rc;
  if (size == 0) return isNew ? SQLITE_OK : SQLITE_CANTOPEN;
  if (isNew) return SQLITE_CANTOPEN;
  if (s.Cipher->IsSqlCipher()) {
    unsigned char salt[TPageCipher::kSqlCipherSaltSize];
    rc = s.Real->pMethods->xRead(s.Real, salt, sizeof(salt), 0);
    if (rc != SQLITE_OK || std::memcmp(salt, s.Keys->Salt.data(), sizeof(salt)) != 0 ||
        !TPageCipher::IsValidPageSize(pageSize))
      return SQLITE_CANTOPEN;
    s.PageSize = pageSize;
    s.HeaderWritten = true;
    return SQLITE_OK;
  }
  unsigned char bytes[TCipherVfs::kHeaderUsed];
  rc = s.Real->pMethods->xRead(s.Real, bytes, sizeof(bytes), 0);
  if (rc != SQLITE_OK) return SQLITE_CANTOPEN;
  const auto header = TCipherVfs::ParseHeader(bytes, sizeof(bytes));
  if (!header || header->Salt != s.Keys->Salt || header->Iterations != s.Keys->Iterations ||
      !TPageCipher::IsValidPageSize(header->PageSize))
    return SQLITE_CANTOPEN;
  s.PageSize = header->PageSize;
  s.HeaderWritten = true;
  return SQLITE_OK;
}

int XOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* cf = reinterpret_cast<TCipherFile*>(f);
  cf->Base.pMethods = nullptr;
  cf->State = nullptr;
  sqlite3_file* real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
  real->pMethods = nullptr;
  try {
    auto state = std::make_unique<TFileState>();
    constexpr int kTempKinds = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL |
                               SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_TRANSIENT_DB;
    if (name == nullptr || (flags & kTempKinds) != 0) {
      state->Kind = TFileKind::Memory;
      if (outFlags != nullptr) *outFlags = flags;
      cf->State = state.release();
      cf->Base.pMethods = &gMethods;
      return SQLITE_OK;
    }

    bool isNew = false;
    uint32_t pageSize = 0;
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && tHandoffKeys != nullptr) {
      state->Kind = TFileKind::MainCipher;
      state->Keys = std::move(tHandoffKeys);
      tHandoffKeys.reset();
      isNew = tHandoffIsNew;
      pageSize = tHandoffPageSize;
    } else if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0) {
      const TFileState* db = DatabaseOf(name);
      if (db != nullptr && db->Kind == TFileKind::MainCipher) {
        if ((flags & SQLITE_OPEN_WAL) != 0) return SQLITE_CANTOPEN;
        state->Kind = TFileKind::JournalCipher;
        state->Keys = db->Keys;
        state->Main = db;
      }
    }
    if (state->Kind != TFileKind::Pass) state->Cipher = std::make_unique<TPageCipher>(state->Keys);
    if (state->Kind == TFileKind::MainCipher && !state->Cipher->IsSqlCipher())
      state->HeaderSize = static_cast<sqlite3_int64>(TCipherVfs::kHeaderSize);

    state->Real = real;
    int rc = gReal->xOpen(gReal, name, real, flags, outFlags);
    if (rc == SQLITE_OK && state->Kind == TFileKind::MainCipher) {
      rc = CheckMainFile(*state, isNew, pageSize);
      if (state->PageSize != 0) SizeBuffers(*state, state->PageSize);
    }
    if (rc != SQLITE_OK) {
      if (real->pMethods != nullptr) real->pMethods->xClose(real);
      real->pMethods = nullptr;
      return rc;
    }
    cf->State = state.release();
    cf->Base.pMethods = &gMethods;
    return SQLITE_OK;
  } catch (...) {
    if (real->pMethods != nullptr) real->pMethods->xClose(real);
    real->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
}

void SetUpVfs() {
  ConfigureSqlite();  // before SQLite starts
  gReal = sqlite3_vfs_find(nullptr);
  if (gReal == nullptr) throw Exception("SQLite has no default file system layer.");

  gMethods.iVersion = 1;  // no shared memory (so no WAL) and no memory mapping
  gMethods.xClose = XClose;
  gMethods.xRead = XRead;
  gMethods.xWrite = XWrite;
  gMethods.xTruncate = XTruncate;
  gMethods.xSync = XSync;
  gMethods.xFileSize = XFileSize;
  gMethods.xLock = XLock;
  gMethods.xUnlock = XUnlock;
  gMethods.xCheckReservedLock = XCheckReservedLock;
  gMethods.xFileControl = XFileControl;
  gMethods.xSectorSize = XSectorSize;
  gMethods.xDeviceCharacteristics = XDeviceCharacteristics;

  gVfs.iVersion = 2;
  gVfs.szOsFile = static_cast<int>(kRealOffset) + gReal->szOsFile;
  gVfs.mxPathname = gReal->mxPathname;
  gVfs.zName = TCipherVfs::kName;
  gVfs.xOpen = XOpen;
  gVfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) {
    return gReal->xDelete(gReal, n, sync);
  };
  gVfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
    return gReal->xAccess(gReal, n, flags, out);
  };
  gVfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
    return gReal->xFullPathname(gReal, n, size, out);
  };
  gVfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return gReal->xDlOpen(gReal, n); };
  gVfs.xDlError = [](sqlite3_vfs*, int size, char* out) { gReal->xDlError(gReal, size, out); };
  gVfs.xDlSym = [](sqlite3_vfs*, void* h, const char* sym) { return gReal->xDlSym(gReal, h, sym); };
  gVfs.xDlClose = [](sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); };
  gVfs.xRandomness = [](sqlite3_vfs*, int size, char* out) {
    return gReal->xRandomness(gReal, size, out);
  };
  gVfs.xSleep = [](sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); };
  gVfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); };
  gVfs.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
    return gReal->xGetLastError(gReal, size, out);
  };
  gVfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
    if (gReal->iVersion >= 2 && gReal->xCurrentTimeInt64 != nullptr)
      return gReal->xCurrentTimeInt64(gReal, t);
    double day = 0;
    const int rc = gReal->xCurrentTime(gReal, &day);
    *t = static_cast<sqlite3_int64>(day * 86400000.0);
    return rc;
  };
  if (sqlite3_vfs_register(&gVfs, 0) != SQLITE_OK)
    throw Exception("The encrypting file system layer could not be registered with SQLite.");
}

}  // namespace

void TCipherVfs::Register() { std::call_once(gRegisterOnce, SetUpVfs); }

bool TCipherVfs::HasMagic(const unsigned char* bytes, size_t size) {
  return size >= kMagicSize && std::memcmp(bytes, kMagic, kMagicSize) == 0;
}

std::optional<TCipherVfs::THeader> TCipherVfs::ParseHeader(const unsigned char* bytes,
                                                           size_t size) {
  if (size < kHeaderUsed || !HasMagic(bytes, size)) return std::nullopt;
  THeader h;
  h.Version = Get32(bytes + 16);
  h.Iterations = Get32(bytes + 20);
  h.PageSize = Get32(bytes + 24);
  h.Reserve = Get32(bytes + 28);
  std::memcpy(h.Salt.data(), bytes + 32, h.Salt.size());
  return h;
}

std::vector<unsigned char> TCipherVfs::BuildHeader(const TPageCipher::TKeys& keys,
                                                   uint32_t pageSize) {
  std::vector<unsigned char> header(kHeaderSize, 0);
  std::memcpy(header.data(), kMagic, kMagicSize);
  Put32(header.data() + 16, keys.BindsPageNumber ? kFormatVersion : kOldestFormatVersion);
  Put32(header.data() + 20, keys.Iterations);
  Put32(header.data() + 24, pageSize);
  Put32(header.data() + 28, TPageCipher::kReserveSize);
  std::memcpy(header.data() + 32, keys.Salt.data(), keys.Salt.size());
  const TPageCipher::TCheck check = TPageCipher::CheckValue(keys, header.data(), kCheckedSize);
  std::memcpy(header.data() + kCheckedSize, check.data(), check.size());
  return header;
}

bool TCipherVfs::KeysMatchHeader(const TPageCipher::TKeys& keys, const unsigned char* header,
                                 size_t size) {
  if (size < kHeaderUsed) return false;
  const TPageCipher::TCheck check = TPageCipher::CheckValue(keys, header, kCheckedSize);
  return CRYPTO_memcmp(check.data(), header + kCheckedSize, check.size()) == 0;
}

TCipherVfs::TKeyHandoff::TKeyHandoff(std::shared_ptr<const TPageCipher::TKeys> keys, bool isNew,
                                     uint32_t pageSize) {
  tHandoffKeys = std::move(keys);
  tHandoffIsNew = isNew;
  tHandoffPageSize = pageSize;
}

TCipherVfs::TKeyHandoff::~TKeyHandoff() {
  tHandoffKeys.reset();
  tHandoffIsNew = false;
  tHandoffPageSize = 0;
}
