// Receives one result per item of a run of several items: the source item,
// its status word, its rows and its destination, then the total.
#pragma once

#include <string>

#include "UObject.h"
#include "URowCount.h"

class TBatchOutputer : public TObject {
 public:
  virtual void SelectItem(const std::string& sourceItemName) = 0;
  // "Success", "Partly" or "Failed".
  virtual void SetItemStatus(const std::string& word) = 0;
  virtual void SetItemRows(TRowCount count) = 0;
  virtual void SetItemDest(const std::string& destItemName) = 0;
  virtual void ClearResults() = 0;
  virtual void SetItemCount(int n) = 0;
  virtual void Finish(TRowCount totalRows) = 0;
};
