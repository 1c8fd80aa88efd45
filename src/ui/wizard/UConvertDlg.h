// The run step: progress (pbConvert, lblPercent, lblMessage, lblNotify),
// the output memo (memOutput), and Back, Stop, Close, Save Session and
// View. The form only reports through its callbacks; the wizard connects
// them. Stop is enabled only while a run is going on (StartState to
// EndState) and until it is pressed.
#pragma once

#include <functional>

#include "UWizardDlg.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TConvertDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TConvertDlg(QWidget* parent = nullptr);

  // Before a run: Back, Close, Save Session and View disabled; Stop
  // enabled.
  void StartState();
  // After a run, whatever happened: the other way round.
  void EndState();
  bool Running() const { return Running_; }
  // Runs OnStop once per run and enables Close; "Stopped" is output by the
  // run when it has ended. Nothing happens outside a run.
  void Stop();
  bool StopRequested() const { return StopRequested_; }

  std::function<void()> OnStop;
  // True when the session's file exists afterwards.
  std::function<bool()> OnSaveSession;
  std::function<void()> OnView;

  QPushButton* StopButton() const { return btnStop; }
  QPushButton* CloseButton() const { return btnClose; }
  QPushButton* SaveButton() const { return btnSaveConfig; }
  QPushButton* ViewButton() const { return btnView; }

 protected:
  // The area above the item progress, for the progress of several items.
  QWidget* ProgressArea() const { return pnlProgress; }

 private:
  bool Running_ = false;
  bool StopRequested_ = false;
  QWidget* pnlProgress;
  QLabel* lblNotify;
  QProgressBar* pbConvert;
  QLabel* lblPercent;
  QLabel* lblMessage;
  QLabel* lblOutput;
  QPlainTextEdit* memOutput;
  QPushButton* btnStop;
  QPushButton* btnClose;
  QPushButton* btnSaveConfig;
  QPushButton* btnView;
};
