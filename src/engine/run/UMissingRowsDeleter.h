// "Delete rows gone from the source": the target rows whose key the source
// table no longer holds are deleted, so that deletes reach the copy.
//
// When: once the item's writer has begun its run (its transaction open)
// and before its first row, so that the deletes go into the same
// transaction as the item's first batch and a run that fails or is stopped
// before that batch is committed takes them back with its rows. The rows
// deleted are the same as after the copy: the copy only stores rows whose
// key the source holds, and the source is read as one instant for the
// whole run (its keys are read through the reader's connection).
//
// Guard: a delete that would take rows while the source holds none, or
// more than half of the target's rows, is rolled back and the item fails
// with a message saying so, unless mass deletes are allowed; a broken or
// emptied source never wipes the target.
//
// How: the source's keys, as the writer would store them (its value rules
// applied), go into a temporary table of the target's connection; then
// "delete ... where key not in (those keys)" behind a savepoint. A row
// whose key is NULL is never deleted (it cannot be told gone). Memory
// holds one key at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "URowCount.h"
#include "UStringList.h"

class TUniDBReader;
class TUniDBWriter;

class TMissingRowsDeleter {
 public:
  TMissingRowsDeleter();
  ~TMissingRowsDeleter();

  // Not deleting: the next item deletes nothing. Touches neither the
  // reader nor the writer (they may be gone).
  void Clear();
  // After the item's result is taken (Fate, CountProblem): drops the
  // temporary table while the item's writer is still there, then Clear.
  void Finish();
  // Checks, before any row, that key (a target column) is mapped from a
  // column of the source table read by reader (sourceNames are the
  // reader's columns, in the order of the writer's fields) and that the
  // load type keeps the target's rows (Append, Update, Upsert); raises an
  // Exception naming the key otherwise. sourceSql is the reader's
  // statement before any narrowing of an incremental copy: every row of
  // the source counts.
  void Prepare(const std::string& key, bool allowMassDelete, TUniDBReader& reader,
               TUniDBWriter& writer, const TStringList& sourceNames, const std::string& sourceSql);
  bool Active() const { return FWriter != nullptr; }

  // Deletes the missing rows (see above), after the writer's BeforeWork.
  // With countCheck the table's rows are counted again after the delete,
  // for CountProblem. Raises the guard's message (nothing deleted), or the
  // failing statement's error.
  void Run(bool countCheck);
  // Rows the delete took; -1 before Run.
  TRowCount Deleted() const { return FDeleted; }
  // What became of the deletes once the item's run ended: committed,
  // waiting in a transaction carried into the next items (they share its
  // fate), or taken back with the run.
  enum class TFate { Stored, Waiting, Lost };
  TFate Fate() const;
  // The verify of the deletes, after the item's rows: the table lost
  // exactly the rows deleted, and no row it now holds has a key the source
  // lacks. Empty when so; otherwise what differs. Never raises.
  std::string CountProblem();

  // "<n> rows deleted that are gone from the source (key <key>)".
  std::string Description() const;

 private:
  // Reads the source's keys into the temporary table; returns the source's
  // rows.
  TRowCount LoadSourceKeys();
  TRowCount CountTarget(const std::string& where) const;
  std::string MassDeleteMessage(TRowCount total) const;

  TUniDBReader* FReader = nullptr;
  TUniDBWriter* FWriter = nullptr;
  // The target's key column, and the reader's column mapped to it.
  std::string FKey;
  int FField = -1;
  std::string FSourceColumn;
  std::string FSourceSql;
  bool FAllowMass = false;
  // The temporary table holds keys (dropped by Finish).
  bool FHasKeys = false;
  TRowCount FSourceRows = 0;
  TRowCount FDeleted = -1;
  // Rows before the delete and after it (-1: not counted).
  TRowCount FBefore = -1;
  TRowCount FAfter = -1;
  // The writer's commits when the delete ran.
  int64_t FCommitsAtDelete = 0;
};
