// Runs a copy session: every item in order is configured, copied by the
// record loop and given a status word ("Success", "Partly", "Failed"); a
// failing item (an Exception) never stops the run, and a stop (EAbort)
// passes through untouched. Messages go to the convert outputer,
// per-item results to the optional batch outputer; the end gives the total
// rows and, for several items, the summary lines.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UConvertRunResult.h"
#include "USessionExecutor.h"
#include "UStringList.h"

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;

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
  // "Success"; LastResult tells the counts either way.
  bool Execute() override;
  // The item in progress ends after its current record; no further item
  // starts.
  void Stop() override;

  const TConvertRunResult& LastResult() const { return FResult; }
  TGridDataConverter& Converter() { return *FConverter; }

  // "tables" for a table-set source, "collections" for a collection set,
  // "files" otherwise.
  static std::string ItemsWord(const std::string& sourceType);

 private:
  void Convert();
  void Output(const std::string& text);
  void ReportItemFailure(const std::exception& e, const std::string& where);
  void ReportItemStatus(const std::string& word);
  void DumpRecentSession();
  // An item whose rows wait uncommitted in a transaction carried into the
  // next items (TConvertItem::SetCarryTransaction).
  struct TCarriedItem {
    int Index = 0;
    std::string Name;
    std::string SourceItem;
    std::string DestItem;
    // Rows of the item that wait in the open transaction, and the rows
    // of it that its own batches committed before.
    TRowCount Rows = 0;
    TRowCount Committed = 0;
    bool Partly = false;
  };
  // After each item: forgets the carried items once a commit stored them,
  // and reports them failed when their transaction was lost.
  // Tells the rows a failed item's committed batches left in the target
  // and counts them in the total.
  void ReportCommittedRowsOfFailedItem(const std::string& name);
  void SettleCarried();
  // Commits what is still carried at the end of the run.
  void CommitCarried();
  // Gives the target file its own journal mode back after the run.
  void RestoreJournalMode();
  // Rows of the carried items are not stored: each of them becomes
  // "Failed" and its rows leave the total.
  void ReportCarriedLoss(const std::string& message);

  int FItemCount = 0;
  TRowCount FTotal = 0;
  bool FStopRequested = false;
  TConvertSession* FConvertSession = nullptr;
  std::unique_ptr<TGridDataConverter> FConverter;
  TConvertOutputer* FConvertOutputer = nullptr;
  TBatchOutputer* FBatchOutputer = nullptr;
  TConvertRunResult FResult;
  // Items by run order, for the summary lists.
  std::vector<std::pair<int, std::string>> FFailedNames;
  std::vector<std::pair<int, std::string>> FSucceededNames;
  std::vector<TCarriedItem> FCarried;
  int64_t FCommitsSeen = -1;
};
