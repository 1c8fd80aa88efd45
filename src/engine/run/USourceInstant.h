// One instant of the source for a whole session run: every item, every
// batch and both ways of reading (the reader on the source connection, and
// the copy inside SQLite, which reads the source attached to the target
// connection) see one committed state of the source file, so that rows
// another program adds meanwhile are in every table or in none.
#pragma once

#include <string>

class TUniConnection;

// How the file is held is TUniConnection::BeginReadInstant's: in WAL mode a
// snapshot (writers go on; the copy inside SQLite declines WAL sources, so
// everything is read through the source connection), with a rollback
// journal the file's reserved lock (writers wait). Call order: construct
// before the first item, Release after the last (the destructor does it
// too).
class TSourceInstant {
 public:
  // Holds source's file when on, unless source is not open, a transaction
  // is open on it, or target writes the same file (the run's own writes
  // would wait for its read). When it cannot be held (another program
  // keeps it locked past the busy time-out, a read error), the description
  // says why and the items read it as they come.
  TSourceInstant(TUniConnection* source, const TUniConnection* target, bool on);
  ~TSourceInstant();
  TSourceInstant(const TSourceInstant&) = delete;
  TSourceInstant& operator=(const TSourceInstant&) = delete;

  // The run's log line: the source's journal mode and whether it is read
  // as one instant; empty without an open source.
  const std::string& Description() const { return FDescription; }
  bool Held() const { return FHeld != nullptr; }
  // Lets the file go; a failure is logged (the run's reads are done).
  void Release();

 private:
  TUniConnection* FHeld = nullptr;
  std::string FDescription;
};
