// The item progress of a run of several items: the bar advances by one for
// every item that did not fail, once both its source and destination are
// known; the end appends the total rows to the status text.
#pragma once

#include <memory>
#include <string>

#include "UBatchOutputer.h"
#include "UGUIProgressMonitor.h"

class TProgressBarControl;
class TTextControl;

class TProgressBatchOutputer : public TBatchOutputer {
 public:
  TProgressBatchOutputer();
  ~TProgressBatchOutputer() override;

  // Controls are not owned; unitWord names the items ("tables").
  void Bind(TProgressBarControl* progressBar, TTextControl* statusLabel,
            const std::string& unitWord, TTextControl* percentLabel, TTextControl* errorLabel);

  void SelectItem(const std::string& sourceItemName) override;
  void SetItemStatus(TItemStatus status) override;
  void SetItemRows(TRowCount count) override;
  void SetItemDest(const std::string& destItemName) override;
  void ClearResults() override;
  void SetItemCount(int n) override;
  void Finish(TRowCount totalRows) override;

  TGUIProgressMonitor& Monitor() { return *FMonitor; }
  int ItemsDone() const { return FItemsDone; }
  TRowCount ItemRows() const { return FItemRows; }

 private:
  void Refresh();

  std::unique_ptr<TGUIProgressMonitor> FMonitor;
  std::string FCurrentSource;
  std::string FCurrentDest;
  int FItemsDone = 0;
  TRowCount FItemRows = 0;
};
