/*
 * Runs a copy session item by item through the grid data converter and turns each item into a
 * TItemResult that is counted into the run's result. Items whose rows sit uncommitted wait in
 * FWaiting until the writer's transaction reports their run stored or lost. Several items written
 * into one table wait in FOneTable until that writer's run has ended. Execute resets the state,
 * wires the status events and calls Convert, then restores the journal mode and decides whether
 * the collected errors are shown. At the end of Convert, the carried transaction is committed
 * first, then any open one-table run is ended, and only then are the summary lines printed.
 */
#include "UConvertSessionExecutor.h"

#include <algorithm>

#include "UAppConfig.h"
#include "UAppFolders.h"
#include "UAppStores.h"
#include "UBatchOutputer.h"
#include "UConvertItem.h"
#include "UConvertOutputer.h"
#include "UConvertSession.h"
#include "UConvertStatus.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UException.h"
#include "UExceptionStat.h"
#include "UFileUtils.h"
#include "UGridDataConverter.h"
#include "UIncrementalRange.h"
#include "ULog.h"
#include "UMissingRowsDeleter.h"
#include "UPageCipher.h"
#include "URttiUtil.h"
#include "USessionFile.h"
#include "USourceInstant.h"
#include "USourceOptions.h"
#include "USourceSetOptions.h"
#include "UStrUtils.h"
#include "UStringList.h"
#include "UUniConnection.h"
#include "UUniDBWriter.h"

namespace {

TLogger& Log() { return TLog::GlobalLogger(); }

// Why waiting rows were lost when no failure of the writer says it.
constexpr const char* kRolledBack = "The transaction that held their rows was rolled back.";

// Unbinds the status events from the outputer when a run ends, so that an
// outputer freed before the executor leaves no handler behind.
class TStatusBinding {
 public:
  explicit TStatusBinding(TConvertStatus& status) : FStatus(status) {}
  // Lives for the whole of Execute, so the five handlers are cleared whether Convert returns or
  // throws.
  ~TStatusBinding() {
    FStatus.OnStart = nullptr;
    FStatus.OnEnd = nullptr;
    FStatus.OnError = nullptr;
    FStatus.OnMessage = nullptr;
    FStatus.OnProgress = nullptr;
  }
  TStatusBinding(const TStatusBinding&) = delete;
  TStatusBinding& operator=(const TStatusBinding&) = delete;

 private:
  TConvertStatus& FStatus;
};

// Ends the target's rehearsal of a plan however the run ends: whatever the
// plan wrote goes back. A rehearsal its caller began (to make what the run
// would find made) is the caller's to end.
class TRehearsal {
 public:
  // A target that is already rehearsing leaves FTarget null, so the destructor does not call
  // EndRehearsal and the caller's rehearsal stays open. A null target likewise makes both ends do
  // nothing.
  explicit TRehearsal(TUniConnection* target)
      : FTarget(target && !target->InRehearsal() ? target : nullptr) {
    if (FTarget) FTarget->BeginRehearsal();
  }
  ~TRehearsal() {
    if (FTarget) FTarget->EndRehearsal();
  }
  TRehearsal(const TRehearsal&) = delete;
  TRehearsal& operator=(const TRehearsal&) = delete;

 private:
  TUniConnection* FTarget;
};

}  // namespace

TConvertSessionExecutor::TConvertSessionExecutor()
    : FConverter(std::make_unique<TGridDataConverter>()) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

std::string TConvertSessionExecutor::ItemsWord(const std::string& sourceType) {
  if (sourceType == "TableSet") return "tables";
  if (sourceType == "CollectionSet") return "collections";
  return "files";
}

// FConvertSession is set before the base class sees the session. The converter gets a null item
// when the cast gives no convert session.
void TConvertSessionExecutor::SetSession(TTaskSession* session) {
  FConvertSession = TRttiUtil::CheckedCast<TConvertSession>(session);
  TSessionExecutor::SetSession(session);
  FConverter->SetConvertItem(FConvertSession ? &FConvertSession->ConvertItem() : nullptr);
}

// Keeps the executor's flag and the converter's in step; both are read during the run.
void TConvertSessionExecutor::SetPlanning(bool on) {
  FPlanning = on;
  FConverter->SetPlanning(on);
}

// Assumes an outputer is set; the same text also goes to the debug log.
void TConvertSessionExecutor::Output(const std::string& text) {
  FOutputer->Output(text);
  LogDebug(text);
}

bool TConvertSessionExecutor::Execute() {
  // Every run starts from an empty result and a cleared stop, so a Stop from an earlier run does
  // not carry over.
  FResult = TConvertRunResult();
  FStopRequested = false;
  FConverter->ClearStop();
  FResult.Planned = FPlanning;
  // A planning run writes no recent-session copy.
  if (!FPlanning) DumpRecentSession();
  TStatusBinding binding(FConverter->Status());
  try {
    // Thrown inside the try, so a missing session or outputer is output and logged, Completed
    // stays false, and Execute returns false.
    if (!FConvertSession) throw Exception("TConvertSessionExecutor.Execute: no session");
    FItemCount = FConvertSession->GetItemCount();
    FResult.ItemCount = FItemCount;
    if (FBatchOutputer) {
      FBatchOutputer->ClearResults();
      FBatchOutputer->SetItemCount(FItemCount);
    }
    FConvertOutputer = TRttiUtil::CheckedCast<TConvertOutputer>(FOutputer);
    if (!FConvertOutputer) throw Exception("TConvertSessionExecutor.Execute: no outputer");
    // The status is handed over before Attach, so the outputer is attached to this run's converter
    // status.
    FConvertOutputer->SetStatus(&FConverter->Status());
    FConvertOutputer->Attach();
    Convert();
    FResult.Completed = true;
  } catch (const Exception& e) {
    if (FOutputer) FOutputer->Output(e.what());
    Log().Error(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
  }
  // Runs on both the completed and the failed path, before the error report.
  RestoreJournalMode();
  // The error report is for a run that failed: rows rejected within the
  // errors allowed are told on the run screen (counts and bad file).
  if (!FResult.Completed || FResult.Failed > 0)
    TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  else
    TExceptionStat::ClearCollectedErrors();
  return FResult.AllSucceeded();
}

void TConvertSessionExecutor::RestoreJournalMode() {
  // Acts only when the writer's connection recorded a journal mode it switched from. Any open
  // transaction is rolled back first, so the mode is not changed inside it. A failure here is only
  // logged, so the run's result stands.
  if (!FConvertSession) return;
  const TUniDBWriter* writer = FConvertSession->ConvertItem().DatabaseWriter();
  TUniConnection* connection = writer ? writer->Connection() : nullptr;
  if (!connection || connection->SwitchedFromJournalMode().empty()) return;
  try {
    if (connection->InTransaction()) connection->Rollback();
    connection->RestoreJournalMode();
  } catch (const Exception& e) {
    Log().Error(std::string("Cannot restore the journal mode: ") + e.what());
  }
}

void TConvertSessionExecutor::Convert() {
  const std::string word = ItemsWord(FConvertSession->ConvertTypeOptions().SourceType);
  // Waiting and one-table state left from an earlier run would otherwise be settled into this one.
  FWaiting.clear();
  FWaitingWriter = nullptr;
  FOneTable.clear();
  TConvertItem& item = FConvertSession->ConvertItem();
  // An enciphered source attached again for a later item (after a commit
  // let it go) reuses the key its first attachment derived.
  TPageCipher::TDerivationScope derivations;
  // Items of a few rows each share transactions instead of committing one
  // by one; every commit still holds whole items or whole batches.
  item.SetCarryTransaction(FItemCount > 1);
  TUniConnection* target =
      TargetDBConvertObjectFactory ? TargetDBConvertObjectFactory->GetConnection() : nullptr;
  // Thrown before the rehearsal begins, so nothing needs to be undone; Execute's catch reports it.
  if (FPlanning && (!target || !target->Connected()))
    throw Exception("The plan cannot run: the target database is not open. Log on to it first.");
  TRehearsal rehearsal(FPlanning ? target : nullptr);
  // target is non-null here, because planning without a connected target threw above.
  if (FPlanning && OnPlanBegun) OnPlanBegun(*target);
  Output(FPlanning ? "Start Plan" : "Start Convert");
  // Every item reads the source as it was at this moment.
  TSourceInstant instant(
      SourceDBConvertObjectFactory ? SourceDBConvertObjectFactory->GetConnection() : nullptr,
      TargetDBConvertObjectFactory ? TargetDBConvertObjectFactory->GetConnection() : nullptr,
      ReadAsOneInstant());
  if (!instant.Description().empty()) Output(instant.Description());
  int started = 0;
  // A stop ends the loop before the next item; items not reached are neither started nor given a
  // result.
  for (int i = 0; i < FItemCount && !FStopRequested; ++i) {
    if (RunItem(i)) ++started;
    if (OnItemEnd) OnItemEnd(i);
  }
  // The order matters: waiting items are settled by the final commit, then the one-table run is
  // ended and settled, and only then does the converter end its session.
  CommitCarried();
  EndOneTable();
  FConverter->EndSession();
  // The source instant is released before AfterConvertAll reads or writes anything further.
  instant.Release();
  item.SetCarryTransaction(false);
  if (!FStopRequested && !FPlanning) {
    try {
      // A failure here is reported, but the run still counts as completed, since Execute sets
      // Completed after Convert returns.
      for (const std::string& line : FConvertSession->AfterConvertAll()) Output(line);
    } catch (const Exception& e) {
      Output(std::string("Views and triggers were not copied: ") + e.what());
      Log().Error(std::string("In ConvertSession.AfterConvertAll, ") + e.what());
    }
  }
  FResult.Stopped = FStopRequested;
  FStopRequested = false;
  // Told once the run has ended: what follows is what the target holds.
  if (FResult.Stopped) Output("Stopped");
  FResult.Started = started;
  // Waiting items settle after later items, so Items is out of order. For example, item 0 waits in
  // a carried transaction while item 1 settles at once, which pushes 1 and then 0; the stable sort
  // by Index restores 0, 1.
  std::stable_sort(FResult.Items.begin(), FResult.Items.end(),
                   [](const TItemResult& a, const TItemResult& b) { return a.Index < b.Index; });
  PrintSummary(word);
  if (FPlanning) Output("Plan only: nothing was written to the target.");
  if (FBatchOutputer) FBatchOutputer->Finish(FResult.TotalRows);
  // A plan marks nothing as done in the session.
  if (FPlanning) return;
  TStringList succeededNames;
  // Only items that are fully Success are marked; Partly and Failed items are left unmarked.
  for (const TItemResult& r : FResult.Items)
    if (r.Status == TItemStatus::Success) succeededNames.Add(r.Name);
  FConvertSession->SourceSetOptions().MarkSucceededItems(succeededNames);
}

bool TConvertSessionExecutor::ReadAsOneInstant() const {
  // Both the application config and the session's source options must ask for it.
  return TAppConfig::Current().ReadAsOneInstant &&
         FConvertSession->SourceSetOptions().SourceOptions().ReadAsOneInstant;
}

bool TConvertSessionExecutor::RunItem(int index) {
  TConvertItem& item = FConvertSession->ConvertItem();
  std::string name;
  try {
    // The name is read only after ConfigOne succeeds, so a failed setup has no source description
    // to use.
    FConvertSession->ConfigOne(index);
    name = FConvertSession->SourceSetOptions().SourceOptions().GetSourceDescription();
  } catch (const Exception& e) {
    // A stop that ended a statement of the setup: the item does not start.
    if (FStopRequested && dynamic_cast<const EOperationInterrupted*>(&e)) return false;
    ReportItemFailure(e, "ConvertSession.ConfigOne(" + IntToStr(index) + ")");
    // Since the name is unknown here, the placeholder "Item on index: N" is used. The item still
    // counts as started (true is returned).
    TItemResult failed = CurrentItem(index, "Item on index: " + IntToStr(index), TItemStatus::Failed);
    // The destination set may still name the item before.
    const std::string dest = FConvertSession->GetConfiguredDestItemName();
    if (!dest.empty()) failed.DestItem = dest;
    Settle(std::move(failed));
    // Each path that ends an item also settles waiting items, because the writer's transaction may
    // have committed or rolled back carried runs during this item.
    SettleWaiting(kRolledBack);
    return true;
  }
  // Stopped while the item was being set up: it does not start.
  if (FStopRequested) return false;
  const bool needConvertData = FConvertSession->NeedConvertData();
  if (needConvertData) {
    const TUniDBWriter* dbWriter = item.DatabaseWriter();
    // The transaction's run number before the copy; a different number afterwards means this
    // item's own batches committed.
    const int runBefore = dbWriter ? dbWriter->Transaction().Run() : 0;
    try {
      FConverter->Execute();
    } catch (const Exception& e) {
      // The item's rows since its start or its last commit are not kept;
      // those of earlier items stay.
      if (TUniDBWriter* writer = item.CarryingWriter()) writer->AbandonRun();
      // Several tables into one table: the item's uncommitted rows go back,
      // and the run goes on with the next item.
      TRowCount keptOfItem = -1;
      if (TUniDBWriter* writer = item.DatabaseWriter();
          writer && item.IsNTo1() && writer->Transaction().InRun())
        keptOfItem = writer->Transaction().AbandonItem();
      // An incremental item that failed before its rows opened the
      // transaction for nothing.
      if (TUniDBWriter* writer = item.DatabaseWriter()) writer->ReleaseEarlyTransaction();
      std::string reason(FConverter->MaybeExceptReason());
      if (reason.empty()) reason = e.what();
      LogDebug("MaybeExceptReason: " + reason +
               " , DataIndex: " + IntToStr(FConverter->DataIndex()) + ". ");
      ReportItemFailure(e, "GridDataConverter.Execute");
      TItemResult result = CurrentItem(index, name, TItemStatus::Failed);
      // Even a failed plan keeps what it had planned.
      if (FPlanning) result.Plan = FConverter->Plan();
      TakeIncremental(result);
      // With failed set, only deletes whose fate is Stored count; deletes still waiting are given
      // as 0.
      TakeDeletes(result, true);
      item.MissingRows().Finish();
      // Only a run of this item has committed rows of it.
      dbWriter = item.DatabaseWriter();
      // A several-into-one item is settled with the others of its run, not here.
      if (keptOfItem >= 0) {
        result.Rows = ReportCommittedRowsOfFailedItem(name, keptOfItem);
        // Told with the other items of the run, once its end is known.
        FOneTable.push_back(std::move(result));
        SettleWaiting(kRolledBack);
        SettleOneTable();
        return true;
      }
      // A run number unchanged since before the copy means nothing of this item was committed, and
      // Rows stays 0.
      if (dbWriter && dbWriter->Transaction().Run() != runBefore)
        result.Rows = ReportCommittedRowsOfFailedItem(name, dbWriter->CommittedRowsOfRun());
      Settle(std::move(result));
      SettleWaiting(kRolledBack);
      SettleOneTable();
      return true;
    }
  }
  try {
    // A failure after the copy is only logged; the item keeps its status.
    FConvertSession->AfterConvertOne(index);
  } catch (const Exception& e) {
    LogDebug("ConvertSession.AfterConvertOne(" + IntToStr(index) + "): " + e.what());
  }
  TItemResult result = CurrentItem(index, name, TItemStatus::Success);
  bool deletesWaiting = false;
  if (FPlanning) result.Plan = FConverter->Plan();
  if (needConvertData) {
    TakeIncremental(result);
    deletesWaiting = TakeDeletes(result, false);
    const TConvertStatus& s = FConverter->Status();
    result.Rows = s.ConvertedRows;
    result.Unmatched = s.UnmatchedRows;
    // A stop inside the item or any counted row error makes the item Partly, not Success.
    if (FConverter->IsStopped() || s.ErrorCount > 0) result.Status = TItemStatus::Partly;
    if (const TUniDBWriter* writer = item.DatabaseWriter()) {
      result.KeptAsStored = KeptAsStored(*writer);
      if (!result.KeptAsStored.empty()) Output(name + ": " + KeptAsStoredText(result));
    }
    if (const TVerifyOutcome* verify = FConverter->VerifyOutcome()) {
      result.Verify = *verify;
      TMissingRowsDeleter& deletes = item.MissingRows();
      // The deleter's own count problem is joined to the verify count problem with "; ".
      if (deletes.Active() && deletes.Deleted() >= 0) {
        // The deletes are verified by count.
        result.Verify.Deleted = result.RowsDeleted;
        const std::string problem = deletes.CountProblem();
        std::string& count = result.Verify.CountProblem;
        if (!problem.empty()) count += (count.empty() ? "" : "; ") + problem;
      }
      for (const std::string& line : result.Verify.Lines()) Output(line);
      // Any difference found by verify downgrades the item to Partly.
      if (!result.Verify.Equal()) result.Status = TItemStatus::Partly;
    }
    item.MissingRows().Finish();
  }
  // SettleOneTable returns at once while the writer's run is still open, so the result waits in
  // FOneTable.
  if (item.IsNTo1() && item.DatabaseWriter()) {
    FOneTable.push_back(std::move(result));
    SettleOneTable();
    return true;
  }
  TUniDBWriter* writer = item.CarryingWriter();
  if (writer && writer->Transaction().LastRunCarried()) {
    const TRowCount committed = writer->CommittedRowsOfRun();
    // Example: 1000 rows copied, of which the item's own batches committed 800, leaves 200 rows
    // waiting on the carried commit.
    const TRowCount waiting = result.Rows - committed;
    // Stays this writer only while every waiting item shares it. An empty list or a matching
    // writer keeps it; any other writer makes it null.
    FWaitingWriter = FWaiting.empty() || FWaitingWriter == writer ? writer : nullptr;
    // The run number is what SettleWaiting matches against the transaction's settled runs.
    FWaiting.push_back({std::move(result), writer, writer->Transaction().Run(), waiting, committed,
                        deletesWaiting});
  } else {
    Settle(std::move(result));
  }
  SettleWaiting(kRolledBack);
  return true;
}

TItemResult TConvertSessionExecutor::CurrentItem(int index, std::string name,
                                                 TItemStatus status) const {
  TItemResult r;
  r.Index = index;
  r.Name = std::move(name);
  r.SourceItem = FConvertSession->GetCurrentSourceItemName();
  r.DestItem = FConvertSession->GetCurrentDestItemName();
  r.Status = status;
  return r;
}

// An inactive range leaves the result's incremental fields as they are.
void TConvertSessionExecutor::TakeIncremental(TItemResult& result) {
  const TIncrementalRange& range = FConvertSession->ConvertItem().Incremental();
  if (!range.Active()) return;
  Output(result.Name + ": " + range.Description());
  result.IncrementalColumn = range.Column();
  result.WatermarkBefore = range.Before();
  result.WatermarkAfter = range.ReadAfter();
}

bool TConvertSessionExecutor::TakeDeletes(TItemResult& result, bool failed) {
  const TMissingRowsDeleter& deletes = FConvertSession->ConvertItem().MissingRows();
  if (!deletes.Active()) return false;
  const TMissingRowsDeleter::TFate fate = deletes.Fate();
  // Deletes are kept when a commit stored them, or when they still wait and the item did not fail.
  const bool kept = fate == TMissingRowsDeleter::TFate::Stored ||
                    (!failed && fate == TMissingRowsDeleter::TFate::Waiting);
  result.RowsDeleted = kept ? deletes.Deleted() : 0;
  // The deleted-rows line is output only on success and only when the deleter has a count
  // (Deleted() not negative).
  if (!failed && deletes.Deleted() >= 0) {
    Output(result.Name + ": " + IntToStr(result.RowsDeleted) +
           (result.RowsDeleted == 1 ? " row" : " rows") + " deleted that are gone from the source");
  }
  // True only for deletes that wait and are kept, which never happens when failed is set.
  return kept && fate == TMissingRowsDeleter::TFate::Waiting;
}

void TConvertSessionExecutor::Settle(TItemResult result) {
  switch (result.Status) {
    case TItemStatus::Success:
      ++FResult.Succeeded;
      break;
    case TItemStatus::Partly:
      ++FResult.Partly;
      break;
    case TItemStatus::Failed:
      ++FResult.Failed;
      break;
  }
  FResult.TotalRows += result.Rows;
  if (result.RowsDeleted >= 0)
    FResult.TotalDeleted = std::max<TRowCount>(FResult.TotalDeleted, 0) + result.RowsDeleted;
  for (const auto& column : result.KeptAsStored) FResult.KeptAsStored += column.second;
  FResult.TotalUnmatched += result.Unmatched;
  if (result.Verify.Done) {
    ++FResult.Verified;
    if (!result.Verify.Equal()) ++FResult.VerifyDiffering;
  }
  if (FBatchOutputer) {
    FBatchOutputer->SelectItem(result.SourceItem);
    FBatchOutputer->SetItemStatus(result.Status);
    // A Failed item with no rows leaves the batch outputer's row count unset.
    if (result.Status != TItemStatus::Failed || result.Rows > 0)
      FBatchOutputer->SetItemRows(result.Rows);
    FBatchOutputer->SetItemDest(result.DestItem);
    if (result.Verify.Done) FBatchOutputer->SetItemVerify(result.Verify);
    if (FPlanning) FBatchOutputer->SetItemPlan(result.Plan);
    if (!result.KeptAsStored.empty()) FBatchOutputer->SetItemKeptAsStored(result.KeptAsStored);
    if (!result.IncrementalColumn.empty())
      FBatchOutputer->SetItemIncremental(result.IncrementalColumn, result.WatermarkBefore,
                                         result.WatermarkAfter);
    if (result.RowsDeleted >= 0) FBatchOutputer->SetItemDeleted(result.RowsDeleted);
  }
  FResult.Items.push_back(std::move(result));
}

void TConvertSessionExecutor::SettleWaiting(const std::string& message) {
  TUniDBWriter* writer = FConvertSession->ConvertItem().CarryingWriter();
  const std::vector<TWriteTransaction::TSettledRun> settled =
      writer ? writer->Transaction().TakeSettled() : std::vector<TWriteTransaction::TSettledRun>();
  // Every waiting item is of this writer and none of its runs settled:
  // they all stay.
  if (writer && settled.empty() && FWaitingWriter == writer) return;
  std::vector<TWaitingItem> stored;
  std::vector<TWaitingItem> lost;
  // The items that still wait stay where they are: in a run of one
  // transaction every item waits, and nothing moves until the commit.
  size_t kept = 0;
  // Still-waiting items are compacted forward in place, which keeps their order; the rest go to
  // stored or lost.
  for (size_t i = 0; i < FWaiting.size(); ++i) {
    TWaitingItem& w = FWaiting[i];
    // Rows of a writer that no longer carries were committed when carrying
    // ended.
    if (w.Writer != writer) {
      stored.push_back(std::move(w));
      continue;
    }
    const auto it =
        std::find_if(settled.begin(), settled.end(), [&](const auto& s) { return s.Run == w.Run; });
    if (it == settled.end()) {
      if (kept != i) FWaiting[kept] = std::move(w);
      ++kept;
    } else if (it->Stored) {
      stored.push_back(std::move(w));
    } else {
      lost.push_back(std::move(w));
    }
  }
  FWaiting.erase(FWaiting.begin() + std::ptrdiff_t(kept), FWaiting.end());
  // The remaining items all belong to this writer, since items of other writers were moved to
  // stored.
  FWaitingWriter = FWaiting.empty() ? nullptr : writer;
  // Stored items are settled in the order they waited.
  for (TWaitingItem& w : stored) Settle(std::move(w.Result));
  ReportLoss(lost, message);
}

void TConvertSessionExecutor::CommitCarried() {
  // When the commit throws, its message becomes the loss text for the waiting items; otherwise the
  // rolled-back text is used.
  std::string message = kRolledBack;
  if (TUniDBWriter* writer = FConvertSession->ConvertItem().CarryingWriter()) {
    try {
      writer->CommitCarried();
    } catch (const Exception& e) {
      message = e.what();
    }
  }
  SettleWaiting(message);
  // Nothing of the run is left waiting.
  for (TWaitingItem& w : FWaiting) Settle(std::move(w.Result));
  FWaiting.clear();
  FWaitingWriter = nullptr;
}

void TConvertSessionExecutor::SettleOneTable() {
  if (FOneTable.empty()) return;
  const TUniDBWriter* writer = FConvertSession->ConvertItem().DatabaseWriter();
  // Returns while the writer's run is still open; the results are told once its end is known.
  if (writer && writer->Transaction().InRun()) return;
  std::vector<TItemResult> results = std::move(FOneTable);
  FOneTable.clear();
  const TWriteTransaction& transaction = writer->Transaction();
  // The results are settled unchanged when the writer uses no transactions, or when the commits
  // cover everything stored.
  if (!transaction.UsesTransactions() || transaction.RunCommitted() >= transaction.RunStored()) {
    for (TItemResult& r : results) Settle(std::move(r));
    return;
  }
  // The run's committed rows are those of its first items, in order.
  TRowCount left = transaction.RunCommitted();
  bool told = false;
  for (TItemResult& r : results) {
    const TRowCount kept = std::min(r.Rows, left);
    left -= kept;
    if (kept < r.Rows) {
      // The failure header is output once per run, however many items lost rows.
      if (!told) {
        FOutputer->Output("Convert Failed");
        FOutputer->Output(kRolledBack);
        Log().Error(std::string("In DataWriter.Commit, ") + kRolledBack);
        told = true;
      }
      if (kept > 0)
        FOutputer->Output(r.Name + ": " + IntToStr(r.Rows - kept) + " rows are not stored; " +
                          IntToStr(kept) +
                          " rows committed before stay in the target. Copy this item again with "
                          "load type Replace or Upsert.");
      else
        FOutputer->Output(r.Name + ": " + IntToStr(r.Rows) +
                          " rows are not stored. Copy this item again.");
      r.Status = TItemStatus::Failed;
      r.Rows = kept;
    }
    Settle(std::move(r));
  }
}

void TConvertSessionExecutor::EndOneTable() {
  TUniDBWriter* writer = FConvertSession->ConvertItem().DatabaseWriter();
  // AfterWork runs only when a several-into-one run is still open, for example after a stop or a
  // failing last item. Its failure is reported like an item's.
  if (writer && FConvertSession->ConvertItem().IsNTo1() && writer->Transaction().InRun()) {
    try {
      writer->AfterWork();
    } catch (const Exception& e) {
      ReportItemFailure(e, "DataWriter.AfterWork");
    }
  }
  SettleOneTable();
  // Nothing of the run is left waiting.
  for (TItemResult& r : FOneTable) Settle(std::move(r));
  FOneTable.clear();
}

void TConvertSessionExecutor::ReportLoss(const std::vector<TWaitingItem>& lost,
                                         const std::string& message) {
  if (lost.empty()) return;
  FOutputer->Output("Convert Failed");
  FOutputer->Output("ConvertSessionExecutor.Convert DataWriter.Commit Exception");
  FOutputer->Output(message);
  Log().Error("In DataWriter.Commit, " + message);
  // Each lost item becomes Failed and keeps only the rows its own batches committed. Any deletes
  // that waited with its rows become 0.
  for (const TWaitingItem& w : lost) {
    if (w.Committed > 0)
      FOutputer->Output(w.Result.Name + ": " + IntToStr(w.Waiting) + " rows are not stored; " +
                        IntToStr(w.Committed) +
                        " rows committed before stay in the target. Copy this item again with "
                        "load type Replace or Upsert.");
    else
      FOutputer->Output(w.Result.Name + ": " + IntToStr(w.Waiting) +
                        " rows are not stored. Copy this item again.");
    // Copied because lost is const.
    TItemResult result = w.Result;
    result.Status = TItemStatus::Failed;
    result.Rows = w.Committed;
    if (w.DeletesWaiting) result.RowsDeleted = 0;
    Settle(std::move(result));
  }
}

TRowCount TConvertSessionExecutor::ReportCommittedRowsOfFailedItem(const std::string& name,
                                                                  TRowCount kept) {
  // Zero or negative gives 0 and outputs nothing.
  if (kept <= 0) return 0;
  // Batches committed before the failure are in the target: telling the
  // item as "0 rows" would invite a rerun that appends them a second time.
  const std::string text = name + ": " + IntToStr(kept) +
                           " rows committed before the failure stay in the target; rerun with "
                           "load type Replace or Upsert to complete it.";
  FOutputer->Output(text);
  Log().Error(text);
  return kept;
}

void TConvertSessionExecutor::ReportItemFailure(const std::exception& e, const std::string& where) {
  const std::string message = e.what();
  FOutputer->Output("Convert Failed");
  FOutputer->Output("ConvertSessionExecutor.Convert " + where + " Exception");
  FOutputer->Output(message);
  // The hint is added only when the trimmed message is exactly "I/O error 32".
  if (Trim(message) == "I/O error 32")
    FOutputer->Output("Please close data file if it is opened in other application.");
  Log().Error("In " + where + ", " + message);
}

void TConvertSessionExecutor::PrintSummary(const std::string& word) {
  Output("Total Convert Records: " + IntToStr(FResult.TotalRows));
  // A negative total means no item had a delete count, and the line is left out.
  if (FResult.TotalDeleted >= 0)
    Output("Total Deleted Records (gone from the source): " + IntToStr(FResult.TotalDeleted));
  if (FResult.KeptAsStored > 0)
    Output("Values kept as SQLite stores them, not fitting their column's type: " +
           IntToStr(FResult.KeptAsStored));
  if (FResult.TotalUnmatched > 0)
    Output("Total Records That Matched Nothing: " + IntToStr(FResult.TotalUnmatched));
  if (FResult.Verified > 0) Output(VerifySummary(FResult));
  Output("End Convert");
  // A single-item run ends at "End Convert", with no item counts.
  if (FItemCount <= 1) return;
  const int failed = FResult.Partly + FResult.Failed;
  Output("Total " + IntToStr(FItemCount) + " " + word);
  Output("Converted " + IntToStr(FResult.Started) + " " + word);
  // Partly items count as failed. Example: 5 items, 4 started, 1 Partly and 1 Failed give
  // "Succeeded 2" and "Failed (partly) 2".
  Output("Succeeded " + IntToStr(FResult.Started - failed) + " " + word);
  Output("Failed (partly) " + IntToStr(failed) + " " + word);
  if (failed == 0) return;
  Output("Failed (partly) " + word + ":");
  for (const TItemResult& r : FResult.Items)
    if (r.Status != TItemStatus::Success) Output(r.Name);
}

std::vector<std::pair<std::string, TRowCount>> TConvertSessionExecutor::KeptAsStored(
    const TUniDBWriter& writer) {
  std::vector<std::pair<std::string, TRowCount>> columns;
  const std::vector<TRowCount>& counts = writer.KeptAsStored();
  const TStringList& names = writer.GetFieldNames();
  // Counts and names are paired by position, up to the shorter list; fields with a zero count are
  // left out.
  for (size_t i = 0; i < counts.size() && int(i) < names.Count(); ++i)
    if (counts[i] > 0) columns.emplace_back(names[int(i)], counts[i]);
  return columns;
}

std::string TConvertSessionExecutor::KeptAsStoredText(const TItemResult& result) {
  std::string text = "values kept as SQLite stores them, not fitting their column's type: ";
  for (size_t i = 0; i < result.KeptAsStored.size(); ++i)
    text += (i ? ", " : "") + result.KeptAsStored[i].first + " (" +
            IntToStr(result.KeptAsStored[i].second) + ")";
  return text;
}

std::string TConvertSessionExecutor::VerifySummary(const TConvertRunResult& result) {
  if (result.Verified == 0) return std::string();
  // When none differ, the wording follows the count: "1 item equal", "2 items equal".
  if (result.VerifyDiffering == 0)
    return "Verified: " + IntToStr(result.Verified) +
           (result.Verified == 1 ? " item equal" : " items equal");
  return "Verify: " + IntToStr(result.VerifyDiffering) + " of " + IntToStr(result.Verified) +
         " items verified differ from what was sent";
}

void TConvertSessionExecutor::Stop() {
  // The flag stops the item loop and is checked after each item's setup; the converter ends the
  // item in progress.
  FStopRequested = true;
  FConverter->Stop();
}

void TConvertSessionExecutor::DumpRecentSession() {
  // Written only in window mode and only when there is a session.
  if (!IsGUIMode() || !FConvertSession) return;
  std::string path;
  try {
    path = GetAppDataFolder("Tabulo") + "recent." + FConvertSession->DefaultExt();
  } catch (const Exception& e) {
    LogDebug(std::string("Cannot create template session file: ") + e.what());
    return;
  }
  // The copy may hold logon settings: it is the owner's alone before
  // anything is written to it, and its text reaches the log with every
  // password masked.
  std::string error;
  try {
    // The file is restricted before anything is written to it. A failure here skips both creating
    // and saving the file.
    RestrictToOwner(path);
  } catch (const Exception& e) {
    error = e.Message();
  }
  // An empty string from TryCreateFile counts as success.
  if (error.empty()) error = TryCreateFile(path);
  if (!error.empty()) {
    LogDebug("Cannot create template session file \"" + path + "\": " + error);
    return;
  }
  try {
    FConvertSession->SaveOptions(path);
    // The saved file is read back and logged with its passwords masked.
    LogDebug(TSessionFile::MaskPasswords(ReadTextFile(path)));
  } catch (const Exception& e) {
    LogDebug(std::string("Cannot dump session file: ") + e.what());
  }
}
