// The execution screen's outputer: messages go to the bound message list
// (and the log file when set), the record loop's events drive a progress
// monitor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UConvertOutputer.h"
#include "UGUIProgressMonitor.h"

class TMessageListControl;
class TProgressBarControl;
class TTextControl;

class TProgressConvertOutputer : public TConvertOutputer {
 public:
  TProgressConvertOutputer();
  ~TProgressConvertOutputer() override;

  // Controls are not owned; any of them may be null.
  void Bind(TProgressBarControl* progressBar, TTextControl* statusLabel,
            TMessageListControl* messageList, TTextControl* percentLabel, TTextControl* errorLabel);

  // The line goes to the message list, then to the log file.
  void Output(const std::string& text) override;
  // Each line as Output takes it.
  void OutputLines(const std::vector<std::string>& lines) override;
  // Empties the message list and resets the monitor.
  void Clear() override;
  void DoError() override;
  void DoMessage() override {}
  // Starts the clock and sets the total; the display changes every Step
  // rows: 1 below 100 rows, a hundredth of the total (rounded up) up to
  // 10,000 rows, 100 above.
  void DoStart() override;
  // Takes a total told after the start (the copy inside SQLite's).
  void DoProgress() override;
  // Settles the bar and shows the item's end line in the status label and
  // the message list, and the error text in the error label.
  void DoEnd() override;

  TGUIProgressMonitor& Monitor() { return *FMonitor; }

  // The monitor's step for a total number of rows.
  static int StepFor(TRowCount totalRows);
  // The rows' progress shows at most this often: as often as a window
  // running the copy handles its events (each move of the bar repaints it
  // at once, which cost a copy of 1,000,000 rows hundreds of repaints).
  static constexpr double kShowEveryMs = 40;

 private:
  std::unique_ptr<TGUIProgressMonitor> FMonitor;
  TMessageListControl* FMessageList = nullptr;
};
