/*
 * Drives the bound progress controls from row counts. SetTotal fixes the total and the bar's
 * scale. Update filters by Step and MinShowIntervalMs, then moves the bar and rewrites the percent
 * and status labels with elapsed and remaining time. FinishAt sets the final position. Counts
 * beyond int range are divided by FBarScale so that the bar's int positions stay in range.
 */
#include "UGUIProgressMonitor.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "UConvertStatus.h"
#include "UDBFunctions.h"
#include "UProgressBarControl.h"
#include "UStrUtils.h"
#include "UTextControl.h"

TGUIProgressMonitor::TGUIProgressMonitor() : Clock([] { return TConvertStatus::Now(); }) {}

void TGUIProgressMonitor::Bind(TProgressBarControl* progressBar, TTextControl* statusLabel,
                               TTextControl* percentLabel, TTextControl* errorLabel) {
  FProgressBar = progressBar;
  FStatusLabel = statusLabel;
  FPercentLabel = percentLabel;
  FErrorLabel = errorLabel;
  if (FErrorLabel) FErrorLabel->SetEmphasised();
  UnitWord = "records";
  Reset();
}

int TGUIProgressMonitor::BarUnits(TRowCount v) const {
  return int(std::clamp<TRowCount>(v / FBarScale, 0, INT_MAX - 1));
}

void TGUIProgressMonitor::SetTotal(TRowCount n) {
  FUnknownTotal = n == -1;
  // Keeps the bar's max below INT_MAX; for example, n = 3*(INT_MAX-1) gives a scale of 4 and a max
  // of n/4.
  FBarScale = n > INT_MAX - 1 ? n / (INT_MAX - 1) + 1 : 1;
  // An unknown total starts with max 0, and SetBarPosition grows it.
  if (FProgressBar) FProgressBar->SetMax(FUnknownTotal ? 0 : BarUnits(n));
  FTotal = n;
  FShown = false;
}

void TGUIProgressMonitor::SetBarPosition(TRowCount v) {
  if (!FProgressBar) return;
  if (FUnknownTotal) {
    // The bar's range follows the position: past its end, in larger steps.
    if (v + 1 > INT_MAX - 1) FBarScale = std::max(FBarScale, (v + 1) / (INT_MAX - 1) + 1);
    FProgressBar->SetMax(BarUnits(v + 1));
  }
  // Clamped to the bar's current max, so a position past a known total never overshoots the bar.
  FProgressBar->SetPosition(std::clamp(BarUnits(v), 0, std::max(0, FProgressBar->Max())));
}

void TGUIProgressMonitor::ShowPercent(TRowCount p) {
  if (!FPercentLabel) return;
  char buf[32];
  // Called only when FTotal > 0; for example, p=50 with a total of 200 gives "25 %".
  std::snprintf(buf, sizeof buf, "%.0f %%", double(p) * 100.0 / double(FTotal));
  FPercentLabel->SetText(buf);
}

void TGUIProgressMonitor::Update(TRowCount p) {
  const int step = Step == 0 ? 1 : Step;
  // With Step 3, only p = 0, 3, 6, ... reach the display.
  if (p % step != 0) return;
  const double now = Clock();
  if (MinShowIntervalMs > 0) {
    if (FShown && now - FLastShown < MinShowIntervalMs) return;
    FShown = true;
    FLastShown = now;
  }
  SetBarPosition(p);
  std::string totalText;
  if (FTotal > 0) {
    ShowPercent(p);
    totalText = IntToStr(FTotal);
  } else {
    // With no known total, the label shows "> p" as the total.
    totalText = "> " + IntToStr(p);
  }
  const double elapsed = now - StartTick;
  double remaining = 0;
  // Elapsed time divided by the fraction done, less elapsed: after 100 of 400 rows in 2000 ms,
  // 2000/0.25 - 2000 = 6000 ms remain.
  if (p > 0 && FTotal > 0) remaining = elapsed / (double(p) / double(FTotal)) - elapsed;
  SetStatusText(IntToStr(p) + " " + UnitWord + " / " + totalText + " " + UnitWord +
                "    Elapsed: " + FormatElapsed(elapsed) +
                "    Remaining: " + FormatElapsed(remaining));
}

void TGUIProgressMonitor::FinishAt(TRowCount p) {
  SetBarPosition(p);
  // With an unknown total, the max is set to p so that the bar ends full.
  if (FUnknownTotal && FProgressBar) FProgressBar->SetMax(BarUnits(p));
  if (FTotal > 0) ShowPercent(p);
}

void TGUIProgressMonitor::Reset() {
  FShown = false;
  SetBarPosition(0);
  if (FStatusLabel) FStatusLabel->SetText("");
  if (FPercentLabel) FPercentLabel->SetText("");
  if (FErrorLabel) FErrorLabel->SetText("");
}

void TGUIProgressMonitor::SetErrorText(const std::string& text) {
  if (!FErrorLabel) return;
  FErrorLabel->SetText(text);
  FErrorLabel->SetHint(text);
}

void TGUIProgressMonitor::SetStatusText(const std::string& text) {
  if (!FStatusLabel) return;
  FStatusLabel->SetText(text);
  FStatusLabel->SetHint(text);
}

void TGUIProgressMonitor::AppendStatusText(const std::string& text) {
  if (!FStatusLabel) return;
  FStatusLabel->SetText(FStatusLabel->Text() + "    " + text);
}
