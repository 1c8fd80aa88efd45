// A file-system layer for tests that makes SQLite's file operations fail on
// purpose, and a machine lose its power.
//
// TFaultVfs::Install registers it as SQLite's default layer, on top of the
// layer that was the default. Every later plain connection goes through it,
// and so does the enciphering layer when it is registered afterwards (it
// takes the default of that moment as the layer beneath it): the faults then
// strike the enciphered bytes, below the cipher.
//
// Armed with a plan, the layer counts the operations of the planned kinds
// on named files (temporary files without a name are not counted) and makes
// the Nth one fail:
//  - IoError: SQLite's I/O error of that operation (a failed open: "cannot
//    open"); only that one operation fails;
//  - DiskFull: the Nth write fails with "database or disk is full", and from
//    then on every write that would make a file longer fails too, as on a
//    disk without free blocks (writes inside a file's size still succeed);
//  - ShortWrite: as DiskFull, but the Nth write stores the first half of its
//    bytes before it fails;
//  - PowerLoss / TornPowerLoss: at the Nth operation the machine stops. Every
//    file loses what was written to it since its last sync (Torn: each
//    512-byte sector of those writes is kept or lost at random, as a disk
//    that wrote some of its queue; a truncation happened whole or not at
//    all; the file's length is the old or the new one). From then on every
//    operation fails until Restart, which is what the next start of the
//    machine sees: the files as the loss left them.
// The layer keeps what it needs to undo unsynced writes for every named file
// it sees, armed or not. A deleted file is gone for good (SQLite syncs the
// folder when it deletes a journal). Since what is durable is this layer's
// model, a sync does not reach the disk (the tests need not wait for it).
// One thread at a time: the layer's state is not guarded.
#pragma once

#include <cstdint>
#include <string>

class TFaultVfs {
 public:
  static constexpr const char* kName = "tabulo-fault";

  enum TOp : unsigned {
    opRead = 1,
    opWrite = 2,
    opTruncate = 4,
    opSync = 8,
    opLock = 16,
    opOpen = 32,
  };
  enum class TKind { IoError, DiskFull, ShortWrite, PowerLoss, TornPowerLoss };

  struct TPlan {
    unsigned Ops = 0;  // the operations counted (TOp bits)
    int64_t Nth = 0;   // the one that fails, from 1; 0 only counts
    TKind Kind = TKind::IoError;
    uint32_t Seed = 1;  // for torn writes
  };

  // Registers the layer as SQLite's default, once; call it before the
  // enciphering layer is registered so that it sits beneath it. Throws
  // std::runtime_error when that layer was registered first.
  static void Install();

  // Counting starts from 0 with this plan; the fault strikes at most once.
  static void Arm(const TPlan& plan);
  // Operations of the plan's kinds seen since Arm.
  static int64_t Count();
  // True once the planned fault has struck.
  static bool Struck();
  // Ends the plan: operations go through again. After a power loss it is the
  // machine's next start; what was not synced stays lost.
  static void Restart();
  // Forgets what the layer remembers of unsynced writes (files that a test
  // replaces underneath SQLite, with no connection open on them).
  static void ForgetFiles();
  // A description of the plan for messages ("3rd sync: power loss").
  static std::string Describe(const TPlan& plan);
};
