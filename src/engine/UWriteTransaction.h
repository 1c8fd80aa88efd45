// The transactions of a database writer: rows go into the target in
// batches, each batch one transaction, and the rows of short runs may wait
// in a transaction carried into the next run. This object keeps that
// bookkeeping in one place and tells, per run, what was committed and what
// was lost.
#pragma once

#include <cstdint>
#include <vector>

#include "URowCount.h"

class TUniConnection;

// A run is one item's rows: BeginRun -> Start (opens a transaction when
// none is open) -> per statement CountExecuted, then CountStored when it
// succeeded -> EndRun; AbandonRun instead of EndRun when the run fails.
//
// Batches: a commit, and a new transaction, follows every Interval rows
// executed in a run (failed rows count too, so that batch boundaries do not
// depend on which rows fail). Every commit goes through Commit: a failed
// commit rolls the transaction back, and the rows it held are lost.
//
// Carrying (SetCarry, off by default): a run that ends with fewer than
// Interval rows in the open transaction leaves them there ("waiting"), and
// the next run continues it behind a savepoint of its own, so that a
// failing run takes back only its own rows. A transaction left open by
// EndRun also takes what is done before the next run (a table made for it).
//
// What became of each run's waiting rows is told once, by TakeSettled:
// stored when a commit took them, lost when their transaction ended
// without one (a failed commit, a file error, or a rollback outside this
// object).
class TWriteTransaction {
 public:
  // Waiting rows of one run whose fate is known.
  struct TSettledRun {
    int Run = 0;
    TRowCount Rows = 0;
    bool Stored = false;
  };

  // The connection is not owned.
  void SetConnection(TUniConnection* connection) { FConnection = connection; }
  // Rows per batch; 0 or less gives 1000; kAllRows: a run's rows in one
  // transaction.
  static constexpr TRowCount kAllRows = INT64_MAX;
  void SetInterval(TRowCount rows) { FInterval = rows > 0 ? rows : 1000; }
  TRowCount Interval() const { return FInterval; }
  // Without transactions (the dialect's choice) every statement is its own.
  void SetUseTransactions(bool on) { FUseTransactions = on; }
  bool UsesTransactions() const { return FUseTransactions; }
  void SetCarry(bool on) { FCarry = on; }
  bool Carries() const { return FCarry; }

  // Starts run number Run() + 1: a run left unfinished is abandoned first;
  // behind a savepoint when carried rows wait; otherwise rows carried
  // before carrying was switched off are committed. Raises
  // EDatabaseStorageError when that commit fails, and Exception when the
  // savepoint cannot be set.
  void BeginRun();
  // Opens a transaction when transactions are used and none is open;
  // true when it opened one.
  bool Start();
  // Rows a statement executed (failed ones included), then the rows of
  // them that it stored; completing a batch commits it and opens the next
  // transaction (see Commit for a failure).
  void CountExecuted(TRowCount rows);
  void CountStored(TRowCount rows);
  // Instead of CountStored for a row whose statement succeeded but stored
  // nothing (an update that found no row): it completes a batch as well.
  void CountUnchanged();
  // Rows the run executes before its next batch commit.
  TRowCount RowsToNextCommit() const { return FInterval - FRunRows % FInterval; }
  // Ends the run: commits its rows, or when carrying leaves them waiting
  // unless the open transaction holds a full batch. A failure raises as
  // the connection raised it and loses the open transaction's rows.
  void EndRun();
  // Ends a run that stopped without EndRun: its rows since its start (or
  // its last commit) are rolled back; the waiting rows of earlier runs
  // stay. Nothing happens outside a run.
  void AbandonRun();
  // Items inside one run (several tables into one table share a run):
  // MarkItem at an item's start sets the savepoint "tabulo_item" in the
  // open transaction. AbandonItem, when the item fails, takes back its
  // rows not yet committed (to the savepoint, or the whole open transaction
  // when a commit came since the mark: it then holds this item's rows
  // only, and a new one is opened) and returns the item's rows that stay
  // stored (committed since the mark, or every stored row without
  // transactions). The run goes on for the next item.
  void MarkItem();
  TRowCount AbandonItem();
  // Commits the waiting rows; a failure raises EDatabaseStorageError and
  // loses them. Does nothing when no rows wait.
  void CommitCarried();
  // Rolls the open transaction back (never raises): its rows are lost.
  void RollbackAll();
  // The open transaction ended without this object (SQLite rolled it back
  // with a failing statement): its rows are lost.
  void Forget() { ForgetTransaction(false); }

  bool InRun() const { return FInRun; }
  // The current or last run ended by AbandonRun (its rows since its start
  // or last commit went back).
  bool RunAbandoned() const { return FAbandoned; }
  // The current or last run, numbered from 1.
  int Run() const { return FRun; }
  // Rows the run executed (failed ones included), stored, and committed.
  TRowCount RunRows() const { return FRunRows; }
  TRowCount RunStored() const { return FRunStored; }
  TRowCount RunCommitted() const { return FRunCommitted; }
  // Rows executed in the open transaction (0 when none is open), carried
  // rows of finished runs included.
  TRowCount OpenRows() const { return InTransaction() ? FOpenRows : 0; }
  // True when rows of finished runs wait in the open transaction.
  bool HasCarriedRows() const;
  // True when the last finished run's rows are among them.
  bool LastRunCarried() const;
  // Commits that succeeded since this object was made.
  int64_t Commits() const { return FCommits; }
  // The runs whose waiting rows were stored or lost since the last call,
  // in run order.
  std::vector<TSettledRun> TakeSettled();

 private:
  enum class TOnFailure { RaiseAsIs, RaiseStorageError };
  // Commits the open transaction: the one commit path.
  void Commit(TOnFailure onFailure);
  // Commits and opens the next transaction when the run's rows complete a
  // batch.
  void CommitAtBatchEnd();
  // The open transaction is over: its waiting runs are settled as stored
  // or lost, and its counters cleared.
  void ForgetTransaction(bool stored);
  bool InTransaction() const;
  // Runs a savepoint statement; the connection keeps it prepared, as a run
  // of many small items runs the same ones for each.
  void Exec(const char* sql);

  TUniConnection* FConnection = nullptr;
  TRowCount FInterval = 1000;
  bool FUseTransactions = true;
  bool FCarry = false;
  bool FInRun = false;
  bool FAbandoned = false;
  // The run goes behind the savepoint "tabulo_run".
  bool FSavepoint = false;
  int FRun = 0;
  TRowCount FRunRows = 0;
  TRowCount FRunStored = 0;
  TRowCount FRunCommitted = 0;
  // Rows executed in the open transaction, and those of them that belong
  // to finished runs.
  TRowCount FOpenRows = 0;
  TRowCount FCarriedRows = 0;
  // The open transaction was carried over from a finished run.
  bool FCarrying = false;
  int64_t FCommits = 0;
  // The counters at the current item's start (MarkItem), and whether the
  // savepoint "tabulo_item" was set then.
  struct TItemMark {
    TRowCount Rows = 0;
    TRowCount Stored = 0;
    TRowCount OpenRows = 0;
    int64_t Commits = 0;
    bool Savepoint = false;
  } FItem;
  struct TWaitingRun {
    int Run;
    TRowCount Rows;
  };
  std::vector<TWaitingRun> FWaiting;
  std::vector<TSettledRun> FSettled;
};
