/*
 * Builds the run step's form: a progress panel, a notify label, a progress bar with its percent
 * label, an elided status line, a read-only output memo, and Stop, Close, Save Session and View in
 * place of Next and Cancel. Each control gets an object name that the run step's packages look up.
 * StartState and EndState switch the buttons around a run. Stop checks Running_ and
 * StopRequested_, so OnStop runs at most once per run.
 */
#include "UConvertDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "UElidedLabel.h"

TConvertDlg::TConvertDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("ConvertDlg");
  QWidget* work = WorkPanel();
  pnlProgress = new QWidget(work);
  pnlProgress->setObjectName("pnlProgress");
  auto* progress = new QVBoxLayout(pnlProgress);
  progress->setContentsMargins(0, 0, 0, 0);
  WorkLayout()->addWidget(pnlProgress);

  lblNotify = new QLabel(work);
  lblNotify->setObjectName("lblNotify");
  lblNotify->setWordWrap(true);
  // With an ignored horizontal policy, the wrapped label shrinks with the window instead of
  // widening the form to fit its text.
  lblNotify->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  WorkLayout()->addWidget(lblNotify);
  auto* bar = new QHBoxLayout();
  pbConvert = new QProgressBar(work);
  pbConvert->setObjectName("pbConvert");
  pbConvert->setTextVisible(false);
  lblPercent = new QLabel(work);
  lblPercent->setObjectName("lblPercent");
  // The minimum width fits "100 %" plus spacing, so the bar keeps its width as the percent text
  // changes.
  lblPercent->setMinimumWidth(lblPercent->fontMetrics().horizontalAdvance("100 %  "));
  bar->addWidget(pbConvert, 1);
  bar->addWidget(lblPercent);
  WorkLayout()->addLayout(bar);
  // A long status line (a long query) ends in "…".
  lblMessage = new TElidedLabel(work);
  lblMessage->setObjectName("lblMessage");
  WorkLayout()->addWidget(lblMessage);
  lblOutput = new QLabel("Output", work);
  lblOutput->setObjectName("lblOutput");
  WorkLayout()->addWidget(lblOutput);
  memOutput = new QPlainTextEdit(work);
  memOutput->setObjectName("memOutput");
  memOutput->setReadOnly(true);
  // The memo keeps at most 100000 lines and drops the oldest from the top.
  memOutput->setMaximumBlockCount(100000);
  WorkLayout()->addWidget(memOutput, 1);

  NextButton()->hide();
  CancelButton()->hide();
  btnStop = new QPushButton("Stop", this);
  btnStop->setObjectName("btnStop");
  btnStop->setEnabled(false);
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnClose->setToolTip("Close wizard and see import results");
  btnSaveConfig = new QPushButton("Save Session", this);
  btnSaveConfig->setObjectName("btnSaveConfig");
  btnView = new QPushButton("View", this);
  btnView->setObjectName("btnView");
  btnView->setEnabled(false);
  // With auto-default off, Enter pressed inside the form presses none of these buttons.
  for (QPushButton* b : {btnStop, btnClose, btnSaveConfig, btnView}) {
    b->setAutoDefault(false);
    BottomLayout()->addWidget(b);
  }

  connect(btnStop, &QPushButton::clicked, this, [this] { Stop(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
  connect(btnSaveConfig, &QPushButton::clicked, this, [this] {
    // A callback may be unset; the click then does nothing.
    if (OnSaveSession) OnSaveSession();
  });
  connect(btnView, &QPushButton::clicked, this, [this] {
    if (OnView) OnView();
  });
}

void TConvertDlg::StartState() {
  Running_ = true;
  // Cleared here so that a Stop pressed in the previous run does not block Stop in this one.
  StopRequested_ = false;
  BackButton()->setEnabled(false);
  btnClose->setEnabled(false);
  btnSaveConfig->setEnabled(false);
  btnView->setEnabled(false);
  btnStop->setEnabled(true);
}

void TConvertDlg::EndState() {
  Running_ = false;
  BackButton()->setEnabled(true);
  btnClose->setEnabled(true);
  btnSaveConfig->setEnabled(true);
  btnView->setEnabled(true);
  btnStop->setEnabled(false);
}

void TConvertDlg::Stop() {
  // Outside a run, or after the first press, Stop does nothing; this keeps OnStop to one call per
  // run.
  if (!Running_ || StopRequested_) return;
  StopRequested_ = true;
  btnStop->setEnabled(false);
  if (OnStop) OnStop();
  // Close becomes usable right away, before EndState runs at the end of the run.
  btnClose->setEnabled(true);
}
