// Runs a copy session: every item in order is configured, copied by the
// record loop and settled with a status (TItemStatus); a failing item never
// stops the run. Messages go to the convert outputer, per-item results to
// the optional batch outputer; the end gives the total rows and, for
// several items, the summary lines.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UConvertRunResult.h"
#include "USessionExecutor.h"

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;
class TUniDBWriter;
class TUniConnection;

class TConvertSessionExecutor : public TSessionExecutor {
 public:
  TConvertSessionExecutor();
  ~TConvertSessionExecutor() override;

  // The session must be a TConvertSession; its convert item goes to the
  // record loop.
  void SetSession(TTaskSession* session) override;
  // Optional; not owned.
  void SetBatchOutputer(TBatchOutputer* batchOutputer) { FBatchOutputer = batchOutputer; }

  // Runs the session. In window mode the session's options are first
  // written to "recent." + its extension in the per-user data folder. The
  // result is true only when the run completed and every item is
  // "Success"; LastResult tells the counts and the items either way. The
  // errors logged during the run are shown (window mode) only when an item
  // failed or the run could not complete.
  bool Execute() override;
  // The item in progress ends after its current record (or the statement
  // that a stop request of its connection ends); no further item starts.
  // "Stopped" is output when the run has ended.
  void Stop() override;

  // Planning (off by default): the run reads every selected row and
  // applies every rule of the copy, and the target is left byte for byte
  // as it was: the target connection rehearses (TUniConnection::
  // BeginRehearsal) from before the first item to after the last, so
  // tables to be made, rows and commits all go back; no bad file is
  // written, nothing is verified, views and triggers are not made, and the
  // session's items are not marked done. Each item's result carries its
  // plan. The result is true when every item's plan reached its end.
  void SetPlanning(bool on);
  bool Planning() const { return FPlanning; }
  // Planning: called once the target rehearses, before the first item
  // (a caller makes there what the run would find made).
  std::function<void(TUniConnection& target)> OnPlanBegun;

  // Called after each item (its index) has ended, before the next one
  // starts; the source is still read as one instant then. For tests that
  // change the source between items.
  std::function<void(int index)> OnItemEnd;

  const TConvertRunResult& LastResult() const { return FResult; }
  TGridDataConverter& Converter() { return *FConverter; }

  // "tables" for a table-set source, "collections" for a collection set,
  // "files" otherwise.
  static std::string ItemsWord(const std::string& sourceType);
  // The verify outcome of a run in one line ("Verified: 2 items equal", or
  // how many differ); empty when no item was verified.
  static std::string VerifySummary(const TConvertRunResult& result);
  // The writer's values kept as stored per field, those with any; and
  // them in one line ("values kept as SQLite stores them, ...: a (3)").
  static std::vector<std::pair<std::string, TRowCount>> KeptAsStored(const TUniDBWriter& writer);
  static std::string KeptAsStoredText(const TItemResult& result);

 private:
  // An item whose rows wait uncommitted in a transaction carried into the
  // next items (TConvertItem::SetCarryTransaction): its result is settled
  // when the writer's transaction tells that they were stored or lost.
  struct TWaitingItem {
    TItemResult Result;
    TUniDBWriter* Writer = nullptr;
    int Run = 0;
    // The rows that wait, and those its own batches committed before.
    TRowCount Waiting = 0;
    TRowCount Committed = 0;
    // The item's deletes of rows gone from the source wait with its rows.
    bool DeletesWaiting = false;
  };

  // Runs the items; every item is settled by the end.
  void Convert();
  // One item: configured, copied, then settled or left waiting. False when
  // a stop came before it started.
  bool RunItem(int index);
  // The item as the session's current item describes it.
  TItemResult CurrentItem(int index, std::string name, TItemStatus status) const;
  // Counts the item's result, tells the batch outputer, and keeps it.
  void Settle(TItemResult result);
  // An incremental item's column and largest values into result; its
  // "Incremental by" line to the output.
  void TakeIncremental(TItemResult& result);
  // The rows an item deleted as gone from the source, when it kept them
  // (failed: only those a commit stored); its log line on success.
  // Returns true when the deletes wait in a carried transaction.
  bool TakeDeletes(TItemResult& result, bool failed);
  // Settles the waiting items whose rows the writer's transaction stored or
  // lost; message says why when they were lost.
  void SettleWaiting(const std::string& message);
  // Commits what is still carried at the end of the run.
  void CommitCarried();
  // Several items into one table write in one run of one writer: their
  // results wait in FOneTable until that run has ended, and then tell what
  // its commits stored (items whose rows went back become "Failed").
  void SettleOneTable();
  // A run into one table that a stop (or a failing last item) left open:
  // what was written is committed, as a stop inside an item commits it.
  void EndOneTable();
  void ReportItemFailure(const std::exception& e, const std::string& where);
  // Tells the kept rows a failed item's committed batches left in the
  // target; returns kept (0 when there are none).
  TRowCount ReportCommittedRowsOfFailedItem(const std::string& name, TRowCount kept);
  // The waiting items' rows are not stored: each of them becomes "Failed"
  // and its waiting rows leave the total.
  void ReportLoss(const std::vector<TWaitingItem>& lost, const std::string& message);
  // The end: total rows, and for several items the summary lines.
  void PrintSummary(const std::string& word);
  void Output(const std::string& text);
  // Gives the target file its own journal mode back after the run.
  void RestoreJournalMode();
  // "ReadAsOneInstant" of config.ini and of the session, both on.
  bool ReadAsOneInstant() const;
  void DumpRecentSession();

  int FItemCount = 0;
  bool FStopRequested = false;
  bool FPlanning = false;
  TConvertSession* FConvertSession = nullptr;
  std::unique_ptr<TGridDataConverter> FConverter;
  TConvertOutputer* FConvertOutputer = nullptr;
  TBatchOutputer* FBatchOutputer = nullptr;
  TConvertRunResult FResult;
  std::vector<TWaitingItem> FWaiting;
  // The writer every waiting item has; null when none waits or they have
  // different ones. SettleWaiting then knows without a look at each item
  // that nothing moves while no run settled (once per item, in a run of
  // one transaction where every item waits).
  TUniDBWriter* FWaitingWriter = nullptr;
  std::vector<TItemResult> FOneTable;
};
