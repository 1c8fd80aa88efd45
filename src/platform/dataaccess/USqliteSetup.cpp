#include "USqliteSetup.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Blocks of up to kLargest bytes come in kClasses sizes, kGrain apart;
// each thread keeps up to kKept freed blocks of each size for its next
// allocations. A block starts with a header of 8 bytes holding its usable
// size, which keeps SQLite's 8-byte alignment.
constexpr size_t kGrain = 16;
constexpr size_t kClasses = 32;
constexpr size_t kLargest = kGrain * kClasses;
constexpr size_t kHeader = 8;
constexpr int kKept = 256;

struct TFreeBlock {
  TFreeBlock* Next;
};

// Plain data: it outlives the thread's objects with destructors, whose
// last frees find it still there (TDrain marks it closed).
struct TThreadBlocks {
  TFreeBlock* Heads[kClasses];
  int Counts[kClasses];
  bool Closed;
};
thread_local TThreadBlocks tBlocks{};

// Gives the thread's kept blocks back when the thread ends.
struct TDrain {
  TDrain() = default;
  TDrain(const TDrain&) = delete;
  TDrain& operator=(const TDrain&) = delete;
  ~TDrain() {
    tBlocks.Closed = true;
    for (size_t c = 0; c < kClasses; ++c) {
      while (TFreeBlock* b = tBlocks.Heads[c]) {
        tBlocks.Heads[c] = b->Next;
        std::free(reinterpret_cast<char*>(b) - kHeader);
      }
      tBlocks.Counts[c] = 0;
    }
  }
};
thread_local TDrain tDrain;

size_t ClassOf(size_t size) { return (size + kGrain - 1) / kGrain - 1; }

uint64_t& SizeOf(void* p) { return *reinterpret_cast<uint64_t*>(static_cast<char*>(p) - kHeader); }

// A block of usable bytes from the system allocator, its header written.
void* NewBlock(size_t usable) {
  char* raw = static_cast<char*>(std::malloc(kHeader + usable));
  if (!raw) return nullptr;
  *reinterpret_cast<uint64_t*>(raw) = usable;
  return raw + kHeader;
}

void* Allocate(int n) {
  if (n <= 0) return nullptr;
  const size_t size = size_t(n);
  if (size > kLargest) return NewBlock((size + 7) & ~size_t(7));
  const size_t c = ClassOf(size);
  if (TFreeBlock* b = tBlocks.Heads[c]) {
    tBlocks.Heads[c] = b->Next;
    --tBlocks.Counts[c];
    return b;
  }
  return NewBlock((c + 1) * kGrain);
}

void Release(void* p) {
  if (!p) return;
  const size_t usable = size_t(SizeOf(p));
  if (usable <= kLargest && !tBlocks.Closed) {
    const size_t c = ClassOf(usable);
    if (tBlocks.Counts[c] < kKept) {
      (void)&tDrain;
      auto* b = static_cast<TFreeBlock*>(p);
      b->Next = tBlocks.Heads[c];
      tBlocks.Heads[c] = b;
      ++tBlocks.Counts[c];
      return;
    }
  }
  std::free(static_cast<char*>(p) - kHeader);
}

int Size(void* p) { return p ? int(SizeOf(p)) : 0; }

void* Reallocate(void* p, int n) {
  if (!p) return Allocate(n);
  if (n <= 0) {
    Release(p);
    return nullptr;
  }
  const size_t usable = size_t(SizeOf(p));
  const size_t size = size_t(n);
  // A block of its size class stays; a large one grows in place when the
  // system allocator can.
  if (size <= kLargest && usable <= kLargest && ClassOf(size) == ClassOf(usable)) return p;
  if (size > kLargest && usable > kLargest) {
    const size_t grown = (size + 7) & ~size_t(7);
    char* raw = static_cast<char*>(std::realloc(static_cast<char*>(p) - kHeader, kHeader + grown));
    if (!raw) return nullptr;
    *reinterpret_cast<uint64_t*>(raw) = grown;
    return raw + kHeader;
  }
  void* q = Allocate(n);
  if (!q) return nullptr;
  std::memcpy(q, p, usable < size ? usable : size);
  Release(p);
  return q;
}

int Roundup(int n) {
  const size_t size = size_t(n);
  return int(size <= kLargest ? (ClassOf(size) + 1) * kGrain : (size + 7) & ~size_t(7));
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

std::once_flag gOnce;
bool gBlockLists = false;

void Configure() {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
#if !defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer every block stays the system allocator's,
  // which watches each one.
  static const sqlite3_mem_methods methods = {Allocate, Release, Reallocate, Size,
                                              Roundup,  Init,    Shutdown,   nullptr};
  gBlockLists = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
#endif
}

}  // namespace

void ConfigureSqlite() { std::call_once(gOnce, Configure); }

bool SqliteUsesBlockLists() {
  ConfigureSqlite();
  return gBlockLists;
}
