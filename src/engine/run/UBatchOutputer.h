// Receives one result per item of a run of several items, once the item is
// settled (see TItemResult): the source item, its status, its rows (not
// for a failed item that left none), its destination; then the total.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "UConvertRunResult.h"
#include "UObject.h"
#include "URowCount.h"

class TBatchOutputer : public TObject {
 public:
  virtual void SelectItem(const std::string& sourceItemName) = 0;
  virtual void SetItemStatus(TItemStatus status) = 0;
  virtual void SetItemRows(TRowCount count) = 0;
  virtual void SetItemDest(const std::string& destItemName) = 0;
  // The verify after the selected item, when it was verified.
  virtual void SetItemVerify(const TVerifyOutcome& /*outcome*/) {}
  // The selected item's values kept as stored, per column (only called
  // when there are any).
  virtual void SetItemKeptAsStored(
      const std::vector<std::pair<std::string, TRowCount>>& /*perColumn*/) {}
  // The selected item's incremental column and the target's largest value
  // of it before and after the item (only called for incremental items).
  virtual void SetItemIncremental(const std::string& /*column*/, const TWatermark& /*before*/,
                                  const TWatermark& /*after*/) {}
  // The selected item's rows deleted as gone from the source (only called
  // for items that delete them).
  virtual void SetItemDeleted(TRowCount /*rows*/) {}
  // The selected item's plan, in a run that only plans.
  virtual void SetItemPlan(const TCopyPlan& /*plan*/) {}
  virtual void ClearResults() = 0;
  virtual void SetItemCount(int n) = 0;
  virtual void Finish(TRowCount totalRows) = 0;
};
