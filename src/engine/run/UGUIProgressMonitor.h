// The progress display of an execution screen: a bar, a status label
// ("p records / total records    Elapsed: ...    Remaining: ..."), a percent
// label and an error label. The controls are bound, not owned; a control
// that is not bound is skipped.
#pragma once

#include <functional>
#include <string>

#include "UProgressMonitor.h"

class TProgressBarControl;
class TTextControl;

class TGUIProgressMonitor : public TProgressMonitor {
 public:
  TGUIProgressMonitor();

  // Keeps the controls, gives the error label blue text, sets UnitWord to
  // "records" and resets the display.
  void Bind(TProgressBarControl* progressBar, TTextControl* statusLabel, TTextControl* percentLabel,
            TTextControl* errorLabel);

  // n = -1: unknown total (the bar grows with the position). A total
  // beyond the bar's range moves the bar in steps of several rows; the
  // labels always tell exact counts.
  void SetTotal(TRowCount n) override;
  // Changes the display only when p is a multiple of Step (0 counts as 1)
  // and, with MinShowIntervalMs set, no sooner than that after the last
  // change (the first one after SetTotal or Reset always shows).
  void Update(TRowCount p) override;
  void FinishAt(TRowCount p) override;
  void Reset() override;
  void SetErrorText(const std::string& text) override;
  void SetStatusText(const std::string& text) override;
  // The status label's text + "    " + text.
  void AppendStatusText(const std::string& text);

  // The millisecond tick of the run's start, set by the owner.
  double StartTick = 0;
  int Step = 1;
  // A bar repaints at once when it moves: the rows' progress shows no more
  // often than the window handles its events. 0: at every step.
  double MinShowIntervalMs = 0;
  std::string UnitWord = "records";
  // The tick count "now"; the system's millisecond tick count unless a
  // test gives another.
  std::function<double()> Clock;

  TRowCount Total() const { return FTotal; }
  bool UnknownTotal() const { return FUnknownTotal; }

 private:
  void SetBarPosition(TRowCount v);
  void ShowPercent(TRowCount p);
  // A count as a position of the bar.
  int BarUnits(TRowCount v) const;

  TProgressBarControl* FProgressBar = nullptr;
  TTextControl* FStatusLabel = nullptr;
  TTextControl* FPercentLabel = nullptr;
  TTextControl* FErrorLabel = nullptr;
  TRowCount FTotal = 0;
  bool FUnknownTotal = false;
  // Rows per unit of the bar: 1 unless the total exceeds its range.
  TRowCount FBarScale = 1;
  // The tick of the last change Update made; none since SetTotal or Reset.
  double FLastShown = 0;
  bool FShown = false;
};
