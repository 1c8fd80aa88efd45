// A progress bar widget as the progress monitors drive it.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include "UProgressBarControl.h"

// Adapts a QProgressBar to TProgressBarControl. The bar is held by a QPointer, so once the bar is
// destroyed, reads return 0 and writes do nothing.
class TProgressBarWidget : public TProgressBarControl {
 public:
  explicit TProgressBarWidget(QProgressBar* bar) : FBar(bar) {}
  int Max() const override { return FBar ? FBar->maximum() : 0; }
  void SetMax(int max) override {
    if (FBar) FBar->setMaximum(max);
  }
  int Position() const override { return FBar ? FBar->value() : 0; }
  void SetPosition(int position) override {
    if (FBar) FBar->setValue(position);
  }

 private:
  QPointer<QProgressBar> FBar;
};
