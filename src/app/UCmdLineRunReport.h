// The machine-readable summary of a command-line run ("report=FILE.json",
// "copy --report FILE.json"): per item the source, target, load type,
// status, rows read, stored, rejected and skipped, the bad file and the
// elapsed time, and the run's errors and exit code. Scheduled runs are
// watched through it instead of through their logs.
//
// It follows a run as the executor's batch outputer (status word, stored
// rows and destination of each item) and through the calls of the
// command line's convert outputer (start, end, bad file, failure of each
// item). Errors of the "cmdline" logger reach it through ErrorSink.
//
// Write replaces the file atomically: a reader sees the old report or the
// whole new one. It is written at the end of every run, also of one that
// failed before any item ran.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UBatchOutputer.h"

class TLogAppender;

class TCmdLineRunReport : public TBatchOutputer {
 public:
  struct TItem {
    // The session file; empty for a copy that was not saved.
    std::string Session;
    std::string Source;
    std::string Target;
    std::string LoadType;
    // "Success", "Partly" or "Failed"; "Failed" when the item never
    // reached its status.
    std::string Status;
    int64_t RowsRead = 0;
    int64_t RowsStored = 0;
    // Rows an update found no target row for: read, neither stored nor
    // rejected.
    int64_t RowsUnmatched = 0;
    int64_t RowsRejected = 0;
    int64_t RowsSkipped = 0;
    // Date values stored as they came: no notation of their field's
    // format read them.
    int64_t ValuesUnconverted = 0;
    std::string BadFile;
    int64_t ElapsedMs = 0;
    // Why the item failed or stopped early; empty when it did not.
    std::string Message;
    // The executor has given its word on the item.
    bool HasResult = false;
    // The verify after the item as a JSON object; empty when it was not
    // verified.
    std::string Verify;
    // The values kept as stored per column, as a JSON object.
    std::string KeptAsStored;
    // An incremental item's column, and the target's largest value of it
    // before and after the item as JSON values; empty when not incremental.
    std::string IncrementalColumn;
    std::string WatermarkBefore;
    std::string WatermarkAfter;
    // Rows deleted as gone from the source; -1 when the item deletes none.
    TRowCount RowsDeleted = -1;
    // The item's plan as a JSON object; empty when the run did not plan.
    std::string Plan;
  };

  TCmdLineRunReport(std::string fileName, std::string command);
  ~TCmdLineRunReport() override;

  const std::string& FileName() const { return FFileName; }

  // The session whose items follow, with its load type and the rows each
  // of its items skips first.
  void BeginSession(const std::string& session, const std::string& loadType, int64_t skipRows);

  // From the convert outputer: an item's record loop started (with the
  // names of its source and target) and ended.
  void ItemStarted(const std::string& source, const std::string& target);
  void ItemEnded(int64_t rowsCopied, int64_t rowsRejected, int64_t elapsedMs,
                 int64_t rowsUnmatched = 0);
  void ItemBadFile(const std::string& fileName);
  void ItemValuesUnconverted(int64_t count);
  // The item in progress failed (or, before it started, the next one);
  // beforeStart: the next item failed in its setup, before its record loop
  // started (an item whose rows wait for a later commit is still open
  // then). The executor's word on that item gives it its name.
  void ItemFailed(const std::string& message, bool beforeStart = false);

  // TBatchOutputer: the executor's result of each item.
  void SelectItem(const std::string& sourceItemName) override;
  void SetItemStatus(TItemStatus status) override;
  void SetItemRows(TRowCount count) override;
  void SetItemDest(const std::string& destItemName) override;
  void SetItemVerify(const TVerifyOutcome& outcome) override;
  void SetItemKeptAsStored(
      const std::vector<std::pair<std::string, TRowCount>>& perColumn) override;
  void SetItemIncremental(const std::string& column, const TWatermark& before,
                          const TWatermark& after) override;
  void SetItemDeleted(TRowCount rows) override;
  void SetItemPlan(const TCopyPlan& plan) override;
  void ClearResults() override {}
  void SetItemCount(int) override {}
  void Finish(TRowCount) override {}

  // Error lines of the run; attach it to the "cmdline" logger.
  TLogAppender& ErrorSink() { return *FErrorSink; }
  void AddError(const std::string& message) { FErrors.push_back(message); }

  const std::vector<TItem>& Items() const { return FItems; }
  // The report as JSON text.
  std::string ToJson(int exitCode) const;
  // Writes ToJson atomically; raises "Cannot create ..." when it cannot.
  void Write(int exitCode) const;

  static std::string JsonString(const std::string& text);
  // {"rows", "rows_rejected", "rows_insert", "rows_update",
  // "rows_unmatched", "rejected_rows", "columns": [...]} of a plan.
  static std::string PlanJson(const TCopyPlan& plan);

 private:
  TItem& NewItem();

  std::string FFileName;
  std::string FCommand;
  std::string FSession;
  std::string FLoadType;
  int64_t FSkipRows = 0;
  std::vector<TItem> FItems;
  // The item the executor's next result is about, or -1.
  int FSelected = -1;
  // The last item started has not had its status yet.
  bool FOpen = false;
  std::vector<std::string> FErrors;
  std::unique_ptr<TLogAppender> FErrorSink;
  std::string FStarted;
};
