#include "UFaultVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// What a file must lose at a power loss: the bytes that each write since
// the last sync replaced, newest last, and the length at that sync.
struct TUndo {
  int64_t Offset = 0;
  int64_t Length = 0;  // bytes written
  std::string Old;     // the bytes they replaced (shorter where the file grew)
  bool Truncation = false;
};
struct TPathState {
  int64_t SyncedSize = 0;
  std::vector<TUndo> Undo;
};

struct TFaultFile {
  sqlite3_file Base;
  std::string* Path;  // null for a temporary file without a name
  sqlite3_file* Real;
};
constexpr size_t kRealOffset = (sizeof(TFaultFile) + 15) & ~size_t(15);
constexpr int64_t kTornSector = 512;

sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs{};
sqlite3_io_methods gMethods{};

TFaultVfs::TPlan gPlan;
bool gArmed = false;
int64_t gCount = 0;
bool gStruck = false;
bool gDead = false;  // the power is off
bool gFull = false;  // the disk is full
std::map<std::string, TPathState> gPaths;

TFaultFile* Of(sqlite3_file* f) { return reinterpret_cast<TFaultFile*>(f); }
sqlite3_file* RealOf(sqlite3_file* f) { return Of(f)->Real; }

bool IsPowerLoss() {
  return gPlan.Kind == TFaultVfs::TKind::PowerLoss || gPlan.Kind == TFaultVfs::TKind::TornPowerLoss;
}

// Rewrites one file as a power loss leaves it. Dropped: every change since
// the last sync is undone. Torn: the file keeps its old length or its new
// one; each sector of a write is kept or lost on its own, a truncation
// happened whole or not at all (a file system never leaves half of one),
// and with the old length every truncation is undone.
void LoseUnsynced(const std::string& path, const TPathState& state, std::mt19937& rng) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return;
  const bool torn = gPlan.Kind == TFaultVfs::TKind::TornPowerLoss;
  const bool newLength = torn && (rng() & 1) != 0;
  for (auto u = state.Undo.rbegin(); u != state.Undo.rend(); ++u) {
    const bool wholeRecord = u->Truncation || !torn;
    if (u->Truncation && newLength && (rng() & 1) != 0) continue;  // the truncation happened
    for (int64_t at = 0; at < u->Length; at += kTornSector) {
      if (!wholeRecord && (rng() & 1) != 0) continue;  // this sector reached the disk
      const int64_t n = std::min(kTornSector, u->Length - at);
      std::string bytes(static_cast<size_t>(n), '\0');
      const int64_t old = static_cast<int64_t>(u->Old.size());
      if (at < old)
        bytes.replace(0, static_cast<size_t>(std::min(n, old - at)), u->Old,
                      static_cast<size_t>(at), static_cast<size_t>(std::min(n, old - at)));
      if (::pwrite(fd, bytes.data(), bytes.size(), u->Offset + at) < 0) break;
    }
  }
  if (!newLength && ::ftruncate(fd, state.SyncedSize) != 0) {
    // the checks of the next connection tell
  }
  ::close(fd);
}

void PowerOff() {
  gDead = true;
  std::mt19937 rng(gPlan.Seed);
  for (const auto& [path, state] : gPaths) LoseUnsynced(path, state, rng);
  gPaths.clear();
}

// True when this operation is the planned fault; a power loss happens here.
bool Strikes(sqlite3_file* f, unsigned op) {
  if (!gArmed || gStruck || (gPlan.Ops & op) == 0 || (f != nullptr && Of(f)->Path == nullptr))
    return false;
  if (++gCount != gPlan.Nth) return false;
  gStruck = true;
  if (IsPowerLoss()) PowerOff();
  return true;
}

int64_t SizeOf(sqlite3_file* real) {
  sqlite3_int64 size = 0;
  return real->pMethods->xFileSize(real, &size) == SQLITE_OK ? size : 0;
}

// Remembers what a change of [offset, offset + length) replaces.
void RememberOld(sqlite3_file* f, int64_t offset, int64_t length, bool truncation = false) {
  if (Of(f)->Path == nullptr || length <= 0) return;
  sqlite3_file* real = RealOf(f);
  const int64_t size = SizeOf(real);
  auto [it, fresh] = gPaths.try_emplace(*Of(f)->Path);
  if (fresh) it->second.SyncedSize = size;
  TUndo undo;
  undo.Offset = offset;
  undo.Length = length;
  undo.Truncation = truncation;
  const int64_t old = std::clamp<int64_t>(size - offset, 0, length);
  undo.Old.resize(static_cast<size_t>(old));
  if (old > 0) real->pMethods->xRead(real, undo.Old.data(), static_cast<int>(old), offset);
  it->second.Undo.push_back(std::move(undo));
}

int XClose(sqlite3_file* f) {
  sqlite3_file* real = RealOf(f);
  int rc = SQLITE_OK;
  if (real->pMethods != nullptr) rc = real->pMethods->xClose(real);
  real->pMethods = nullptr;
  delete Of(f)->Path;
  Of(f)->Path = nullptr;
  return rc;
}

int XRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 offset) {
  if (gDead || Strikes(f, TFaultVfs::opRead)) return SQLITE_IOERR_READ;
  return RealOf(f)->pMethods->xRead(RealOf(f), buf, amt, offset);
}

int XWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 offset) {
  if (gDead) return SQLITE_IOERR_WRITE;
  sqlite3_file* real = RealOf(f);
  if (Strikes(f, TFaultVfs::opWrite)) {
    switch (gPlan.Kind) {
      case TFaultVfs::TKind::DiskFull:
        gFull = true;
        return SQLITE_FULL;
      case TFaultVfs::TKind::ShortWrite:
        gFull = true;
        RememberOld(f, offset, amt / 2);
        real->pMethods->xWrite(real, buf, amt / 2, offset);
        return SQLITE_FULL;
      default:
        return SQLITE_IOERR_WRITE;
    }
  }
  if (gFull && offset + amt > SizeOf(real)) return SQLITE_FULL;
  RememberOld(f, offset, amt);
  return real->pMethods->xWrite(real, buf, amt, offset);
}

int XTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (gDead || Strikes(f, TFaultVfs::opTruncate)) return SQLITE_IOERR_TRUNCATE;
  sqlite3_file* real = RealOf(f);
  const int64_t now = SizeOf(real);
  if (size < now) RememberOld(f, size, now - size, true);
  return real->pMethods->xTruncate(real, size);
}

int XSync(sqlite3_file* f, int flags) {
  if (gDead || Strikes(f, TFaultVfs::opSync)) return SQLITE_IOERR_FSYNC;
  // What reaches the disk is this layer's to say: the real sync is left out,
  // which spares the tests the disk's time and changes nothing they see.
  (void)flags;
  if (Of(f)->Path != nullptr) gPaths.erase(*Of(f)->Path);
  return SQLITE_OK;
}

int XFileSize(sqlite3_file* f, sqlite3_int64* size) {
  if (gDead) return SQLITE_IOERR_FSTAT;
  return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}

int XLock(sqlite3_file* f, int level) {
  if (gDead || Strikes(f, TFaultVfs::opLock)) return SQLITE_IOERR_LOCK;
  return RealOf(f)->pMethods->xLock(RealOf(f), level);
}

int XUnlock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); }

int XCheckReservedLock(sqlite3_file* f, int* out) {
  if (gDead) return SQLITE_IOERR_CHECKRESERVEDLOCK;
  return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}

int XFileControl(sqlite3_file* f, int op, void* arg) {
  // A size hint may grow the file; nothing is written once the power is off.
  if (gDead && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_IOERR_WRITE;
  return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}

int XSectorSize(sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); }

int XDeviceCharacteristics(sqlite3_file* f) {
  return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}

// Shared memory (a source in WAL mode) passes through; memory mapping is
// declined so that every read comes through XRead.
int XShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  if (gDead) return SQLITE_IOERR_SHMMAP;
  return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, p);
}
int XShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void XShmBarrier(sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); }
int XShmUnmap(sqlite3_file* f, int deleteFlag) {
  return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}
int XFetch(sqlite3_file*, sqlite3_int64, int, void** p) {
  *p = nullptr;
  return SQLITE_OK;
}
int XUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int XOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  TFaultFile* ff = Of(f);
  ff->Base.pMethods = nullptr;
  ff->Path = nullptr;
  ff->Real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset);
  ff->Real->pMethods = nullptr;
  if (gDead) return SQLITE_CANTOPEN;
  if (name != nullptr && gArmed && !gStruck && (gPlan.Ops & TFaultVfs::opOpen) != 0 &&
      ++gCount == gPlan.Nth) {
    gStruck = true;
    if (IsPowerLoss()) PowerOff();
    return SQLITE_CANTOPEN;
  }
  const int rc = gReal->xOpen(gReal, name, ff->Real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (ff->Real->pMethods != nullptr) ff->Real->pMethods->xClose(ff->Real);
    ff->Real->pMethods = nullptr;
    return rc;
  }
  if (name != nullptr) ff->Path = new std::string(name);
  ff->Base.pMethods = &gMethods;
  return SQLITE_OK;
}

void SetUp() {
  gReal = sqlite3_vfs_find(nullptr);
  if (gReal == nullptr) throw std::runtime_error("SQLite has no default VFS");
  gMethods.iVersion = 3;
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
  gMethods.xShmMap = XShmMap;
  gMethods.xShmLock = XShmLock;
  gMethods.xShmBarrier = XShmBarrier;
  gMethods.xShmUnmap = XShmUnmap;
  gMethods.xFetch = XFetch;
  gMethods.xUnfetch = XUnfetch;

  gVfs = *gReal;  // the helpers (randomness, time, dynamic loading) are the real ones
  gVfs.pNext = nullptr;
  gVfs.pAppData = nullptr;
  gVfs.szOsFile = static_cast<int>(kRealOffset) + gReal->szOsFile;
  gVfs.zName = TFaultVfs::kName;
  gVfs.xOpen = XOpen;
  gVfs.xDelete = [](sqlite3_vfs*, const char* n, int sync) {
    if (gDead) return SQLITE_IOERR_DELETE;
    gPaths.erase(n);
    return gReal->xDelete(gReal, n, sync);
  };
  gVfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* out) {
    if (gDead) return SQLITE_IOERR_ACCESS;
    return gReal->xAccess(gReal, n, flags, out);
  };
  gVfs.xFullPathname = [](sqlite3_vfs*, const char* n, int size, char* out) {
    return gReal->xFullPathname(gReal, n, size, out);
  };
  // The helpers take the real layer's own object as their first argument.
  gVfs.xDlOpen = [](sqlite3_vfs*, const char* n) { return gReal->xDlOpen(gReal, n); };
  gVfs.xDlError = [](sqlite3_vfs*, int size, char* out) { gReal->xDlError(gReal, size, out); };
  gVfs.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return gReal->xDlSym(gReal, h, s); };
  gVfs.xDlClose = [](sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); };
  gVfs.xRandomness = [](sqlite3_vfs*, int n, char* out) {
    return gReal->xRandomness(gReal, n, out);
  };
  gVfs.xSleep = [](sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); };
  gVfs.xCurrentTime = [](sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); };
  gVfs.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
    return gReal->xGetLastError(gReal, n, out);
  };
  gVfs.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) {
    return gReal->xCurrentTimeInt64(gReal, t);
  };
  gVfs.xSetSystemCall = nullptr;
  gVfs.xGetSystemCall = nullptr;
  gVfs.xNextSystemCall = nullptr;
  gVfs.iVersion = 2;
}

}  // namespace

void TFaultVfs::Install() {
  if (gReal != nullptr) return;
  if (sqlite3_vfs_find("tabulo-cipher") != nullptr)
    throw std::runtime_error("the fault layer must be installed before the enciphering layer");
  sqlite3_initialize();
  SetUp();
  if (sqlite3_vfs_register(&gVfs, 1) != SQLITE_OK)
    throw std::runtime_error("SQLite refused the fault layer");
}

void TFaultVfs::Arm(const TPlan& plan) {
  gPlan = plan;
  gArmed = true;
  gCount = 0;
  gStruck = false;
  gDead = false;
  gFull = false;
}

int64_t TFaultVfs::Count() { return gCount; }
bool TFaultVfs::Struck() { return gStruck; }

void TFaultVfs::Restart() {
  gArmed = false;
  gDead = false;
  gFull = false;
  gPaths.clear();
}

void TFaultVfs::ForgetFiles() { gPaths.clear(); }

std::string TFaultVfs::Describe(const TPlan& plan) {
  std::string ops;
  const std::pair<unsigned, const char*> names[] = {{opRead, "read"},         {opWrite, "write"},
                                                    {opTruncate, "truncate"}, {opSync, "sync"},
                                                    {opLock, "lock"},         {opOpen, "open"}};
  for (const auto& [bit, name] : names)
    if ((plan.Ops & bit) != 0) ops += (ops.empty() ? "" : "/") + std::string(name);
  const char* kinds[] = {"I/O error", "disk full", "short write", "power loss", "torn power loss"};
  return "operation " + std::to_string(plan.Nth) + " of " + ops + ": " +
         kinds[static_cast<int>(plan.Kind)] + " (seed " + std::to_string(plan.Seed) + ")";
}
