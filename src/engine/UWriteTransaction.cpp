#include "UWriteTransaction.h"

#include <utility>

#include "UException.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

void TWriteTransaction::Exec(const char* sql) {
  TUniQuery statement(FConnection);
  statement.SetKeepStatement(true);
  statement.SetSQL(sql);
  statement.ExecSQL();
}

bool TWriteTransaction::InTransaction() const {
  return FConnection && FConnection->InTransaction();
}

bool TWriteTransaction::HasCarriedRows() const { return FCarrying && InTransaction(); }

bool TWriteTransaction::LastRunCarried() const {
  return !FWaiting.empty() && FWaiting.back().Run == FRun && HasCarriedRows();
}

void TWriteTransaction::ForgetTransaction(bool stored) {
  for (const TWaitingRun& w : FWaiting) FSettled.push_back({w.Run, w.Rows, stored});
  FWaiting.clear();
  FOpenRows = 0;
  FCarriedRows = 0;
  FCarrying = false;
  FSavepoint = false;
}

void TWriteTransaction::RollbackAll() {
  try {
    if (InTransaction()) FConnection->Rollback();
  } catch (const Exception&) {
    // The connection reports its own state; the failure before is the one to tell.
  }
  ForgetTransaction(false);
}

void TWriteTransaction::Commit(TOnFailure onFailure) {
  try {
    FConnection->Commit();
  } catch (const Exception& e) {
    // The rows since the last commit are not stored. Rejecting one row for
    // them would count the others as copied, so the item ends here, with
    // the transaction rolled back and every earlier batch intact.
    RollbackAll();
    if (onFailure == TOnFailure::RaiseAsIs) throw;
    throw EDatabaseStorageError(
        std::string(e.what()) +
        (FInterval == kAllRows ? std::string(" (the rows since the last commit are not stored)")
                               : " (the rows since the last commit, up to " +
                                     IntToStr(FInterval) + ", are not stored)"));
  }
  ++FCommits;
  FRunCommitted = FRunStored;
  ForgetTransaction(true);
}

void TWriteTransaction::BeginRun() {
  if (FInRun) AbandonRun();
  ++FRun;
  FInRun = true;
  FAbandoned = false;
  FRunRows = 0;
  FRunStored = 0;
  FRunCommitted = 0;
  FSavepoint = false;
  if (FCarry && HasCarriedRows()) {
    // The rows of earlier runs wait in the open transaction: this run's
    // own work can be undone alone.
    Exec("SAVEPOINT tabulo_run");
    FSavepoint = true;
    FOpenRows = FCarriedRows;
    return;
  }
  // Rows carried before carrying was switched off belong to finished runs:
  // they are stored. Leftovers of an abandoned run are not kept (the
  // connection would discard them when it closes).
  if (HasCarriedRows()) Commit(TOnFailure::RaiseStorageError);
  if (FCarrying || FOpenRows > 0) ForgetTransaction(false);
}

bool TWriteTransaction::Start() {
  if (!FUseTransactions || InTransaction()) return false;
  FConnection->StartTransaction();
  FOpenRows = 0;
  return true;
}

void TWriteTransaction::CountExecuted(TRowCount rows) {
  FRunRows += rows;
  FOpenRows += rows;
}

void TWriteTransaction::CountStored(TRowCount rows) {
  FRunStored += rows;
  if (rows > 0) CommitAtBatchEnd();
}

void TWriteTransaction::CountUnchanged() { CommitAtBatchEnd(); }

void TWriteTransaction::CommitAtBatchEnd() {
  if (FRunRows % FInterval == 0 && InTransaction()) {
    Commit(TOnFailure::RaiseStorageError);
    FConnection->StartTransaction();
  }
}

void TWriteTransaction::EndRun() {
  FInRun = false;
  if (!InTransaction()) return;
  if (!FCarry) {
    Commit(TOnFailure::RaiseAsIs);
    return;
  }
  if (FSavepoint) {
    Exec("RELEASE tabulo_run");
    FSavepoint = false;
  }
  // Fewer rows than a batch wait for the next run's rows; a full batch is
  // committed now. Either way a transaction stays open, so that what comes
  // before the next run (a table made for it) joins it.
  if (FOpenRows >= FInterval) {
    Commit(TOnFailure::RaiseAsIs);
    FConnection->StartTransaction();
  } else {
    FWaiting.push_back({FRun, FRunStored - FRunCommitted});
  }
  FCarrying = true;
  FCarriedRows = FOpenRows;
}

void TWriteTransaction::AbandonRun() {
  if (!FInRun) return;
  FInRun = false;
  FAbandoned = true;
  if (!InTransaction()) {
    ForgetTransaction(false);
    return;
  }
  if (!FSavepoint) {
    // The open transaction holds this run's rows only.
    RollbackAll();
    return;
  }
  try {
    Exec("ROLLBACK TO tabulo_run");
    Exec("RELEASE tabulo_run");
    FSavepoint = false;
    FOpenRows = FCarriedRows;
  } catch (const Exception&) {
    // A transaction that cannot go back to the run's start keeps nothing.
    RollbackAll();
  }
}

void TWriteTransaction::MarkItem() {
  // The last item's savepoint, while its transaction lasts, is merged into
  // it: savepoints do not pile up over many items.
  if (FItem.Savepoint && FCommits == FItem.Commits && InTransaction()) Exec("RELEASE tabulo_item");
  FItem = {FRunRows, FRunStored, OpenRows(), FCommits, false};
  if (!InTransaction()) return;
  Exec("SAVEPOINT tabulo_item");
  FItem.Savepoint = true;
}

TRowCount TWriteTransaction::AbandonItem() {
  if (!FUseTransactions) return FRunStored - FItem.Stored;
  const bool committedSince = FCommits != FItem.Commits;
  if (!committedSince && FItem.Savepoint && InTransaction()) {
    try {
      Exec("ROLLBACK TO tabulo_item");
      Exec("RELEASE tabulo_item");
      FItem.Savepoint = false;
      FRunRows = FItem.Rows;
      FRunStored = FItem.Stored;
      FOpenRows = FItem.OpenRows;
      return 0;
    } catch (const Exception&) {
      // The transaction cannot go back to the item's start: its rows,
      // those of earlier items too, are lost (the run's end tells them).
      RollbackAll();
      if (FInRun) Start();
      return 0;
    }
  }
  FItem.Savepoint = false;
  // The rows of the open transaction, if any, are this item's since its
  // last commit.
  const TRowCount kept = committedSince ? FRunCommitted - FItem.Stored : 0;
  FRunRows -= OpenRows();
  FRunStored = FRunCommitted;
  RollbackAll();
  if (FInRun) Start();
  return kept > 0 ? kept : 0;
}

void TWriteTransaction::CommitCarried() {
  AbandonRun();
  if (!InTransaction()) {
    ForgetTransaction(false);
    return;
  }
  if (!FCarrying) return;
  Commit(TOnFailure::RaiseStorageError);
}

std::vector<TWriteTransaction::TSettledRun> TWriteTransaction::TakeSettled() {
  // Waiting rows whose transaction ended outside this object are lost.
  if (!FWaiting.empty() && !HasCarriedRows()) ForgetTransaction(false);
  return std::exchange(FSettled, {});
}
