// The outcome of one run of a session, for callers that must report it
// truthfully (the command line, the execution screen).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UCopyPlan.h"
#include "URowCount.h"
#include "UVerifyOutcome.h"

// What became of one item: all its rows stored ("Success"), some of them
// ("Partly": rows rejected, the run stopped in it, or the verify after it
// found the target holding other values than were sent), or none kept by the
// item's end ("Failed"; batches it committed before may stay).
enum class TItemStatus { Success, Partly, Failed };

// "Success", "Partly" or "Failed".
inline std::string_view ItemStatusWord(TItemStatus status) {
  switch (status) {
    case TItemStatus::Success:
      return "Success";
    case TItemStatus::Partly:
      return "Partly";
    case TItemStatus::Failed:
      break;
  }
  return "Failed";
}

// One item's settled result. An item is settled once, after its last
// commit: when its rows wait in a transaction carried into later items,
// only that transaction's commit or loss settles it.
// The largest value of an incremental item's column in the target.
struct TWatermark {
  // False: the target held no value (or it could not be read).
  bool Known = false;
  // The value is an integer (Text is its digits), else a text (a real
  // as SQLite renders it).
  bool Number = false;
  std::string Text;
};

struct TItemResult {
  // The item's position in the session, from 0.
  int Index = 0;
  // The source's description (or "Item on index: " + Index when the item
  // could not be configured).
  std::string Name;
  std::string SourceItem;
  std::string DestItem;
  TItemStatus Status = TItemStatus::Success;
  // Rows stored in the target: all copied rows, or for a failed item the
  // rows its committed batches left there.
  TRowCount Rows = 0;
  // Rows that matched nothing in the target (an update whose key names no
  // row): neither stored nor rejected.
  TRowCount Unmatched = 0;
  // The verify after the item (Done false when it was not verified).
  TVerifyOutcome Verify;
  // Per column (in field order, only those with any): values stored as
  // SQLite stores them although the column's type did not fit them.
  std::vector<std::pair<std::string, TRowCount>> KeptAsStored;
  // The column of an incremental item (empty when the item takes every
  // row) and the target's largest value of it before and after the item.
  std::string IncrementalColumn;
  TWatermark WatermarkBefore;
  TWatermark WatermarkAfter;
  // Target rows deleted as gone from the source and kept so; -1 when the
  // item does not delete them.
  TRowCount RowsDeleted = -1;
  // The item's plan, in a run that only plans (Done once it reached the
  // item's end).
  TCopyPlan Plan;
};

struct TConvertRunResult {
  // Items of the session for the run.
  int ItemCount = 0;
  // Items started (fewer than ItemCount after a stop).
  int Started = 0;
  // Items by status.
  int Succeeded = 0;
  int Partly = 0;
  int Failed = 0;
  // Rows copied in all items.
  TRowCount TotalRows = 0;
  // Rows that matched nothing in all items.
  TRowCount TotalUnmatched = 0;
  // Items verified, and those of them whose target differs from what was
  // sent.
  int Verified = 0;
  int VerifyDiffering = 0;
  // Values kept as stored in all items (TItemResult::KeptAsStored).
  TRowCount KeptAsStored = 0;
  // Rows deleted as gone from the source in all items; -1 when no item
  // deletes them.
  TRowCount TotalDeleted = -1;
  // False when the run failed outside its items (no outputer, no item
  // count) and no item ran as planned.
  bool Completed = false;
  // The run was stopped before its last item.
  bool Stopped = false;
  // The run only planned: the target is as it was.
  bool Planned = false;
  // The settled items, in session order.
  std::vector<TItemResult> Items;

  // The run completed, was not stopped, and every item is "Success".
  bool AllSucceeded() const {
    return Completed && !Stopped && Succeeded == ItemCount && Partly == 0 && Failed == 0;
  }
};
