/*
 * Drives one progress monitor whose total is the item count. ClearResults resets the monitor and
 * restarts its clock, and SelectItem starts an item with no destination yet. Each status, row
 * count or destination change refreshes the bar to the number of items done, but only once the
 * item has both names. Finish appends the grand row total to the status text.
 */
#include "UProgressBatchOutputer.h"

#include "UStrUtils.h"

TProgressBatchOutputer::TProgressBatchOutputer()
    : FMonitor(std::make_unique<TGUIProgressMonitor>()) {}

TProgressBatchOutputer::~TProgressBatchOutputer() = default;

void TProgressBatchOutputer::Bind(TProgressBarControl* progressBar, TTextControl* statusLabel,
                                  const std::string& unitWord, TTextControl* percentLabel,
                                  TTextControl* errorLabel) {
  FMonitor->Bind(progressBar, statusLabel, percentLabel, errorLabel);
  FMonitor->UnitWord = unitWord;
  // A step of 1, so each finished item moves the bar.
  FMonitor->Step = 1;
}

void TProgressBatchOutputer::ClearResults() {
  FMonitor->Reset();
  FMonitor->StartTick = FMonitor->Clock();
  FCurrentSource.clear();
  FCurrentDest.clear();
  FItemsDone = 0;
}

void TProgressBatchOutputer::SetItemCount(int n) { FMonitor->SetTotal(n); }

void TProgressBatchOutputer::SelectItem(const std::string& sourceItemName) {
  FCurrentSource = sourceItemName;
  FCurrentDest.clear();
}

void TProgressBatchOutputer::SetItemStatus(TItemStatus status) {
  // Failed items are not counted, so after a failure the bar stops short of the item total.
  if (status != TItemStatus::Failed) ++FItemsDone;
  Refresh();
}

void TProgressBatchOutputer::SetItemRows(TRowCount count) {
  FItemRows = count;
  Refresh();
}

void TProgressBatchOutputer::SetItemDest(const std::string& destItemName) {
  FCurrentDest = destItemName;
  Refresh();
}

void TProgressBatchOutputer::Refresh() {
  if (!FCurrentSource.empty() && !FCurrentDest.empty()) FMonitor->Update(FItemsDone);
}

void TProgressBatchOutputer::Finish(TRowCount totalRows) {
  FMonitor->AppendStatusText("Total Records: " + IntToStr(totalRows));
}
