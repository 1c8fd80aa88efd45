/*
 * Extends the run step with batch progress by appending widgets to the layout of the base step's
 * progress area: a wrapping notice, a bar with a percentage label beside it, a message line and a
 * sunken rule. Nothing here sets their values.
 */
#include "UOutputAllDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TOutputAllDlg::TOutputAllDlg(QWidget* parent) : TConvertDlg(parent) {
  setObjectName("OutputAllDlg");
  QWidget* area = ProgressArea();
  // The cast is unchecked, so the progress area must already carry a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(area->layout());
  lblBatchNotify = new QLabel(area);
  lblBatchNotify->setObjectName("lblBatchNotify");
  lblBatchNotify->setWordWrap(true);
  // The ignored horizontal policy lets a long notice wrap instead of widening the dialog.
  lblBatchNotify->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(lblBatchNotify);
  auto* bar = new QHBoxLayout();
  pbBatch = new QProgressBar(area);
  pbBatch->setObjectName("pbBatch");
  pbBatch->setTextVisible(false);
  lblBatchPercent = new QLabel(area);
  lblBatchPercent->setObjectName("lblBatchPercent");
  // The label is sized for the widest text, so the bar keeps its width as the percentage changes.
  lblBatchPercent->setMinimumWidth(lblBatchPercent->fontMetrics().horizontalAdvance("100 %  "));
  bar->addWidget(pbBatch, 1);
  bar->addWidget(lblBatchPercent);
  layout->addLayout(bar);
  lblBatchMessage = new QLabel(area);
  lblBatchMessage->setObjectName("lblBatchMessage");
  lblBatchMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(lblBatchMessage);
  auto* line = new QFrame(area);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
}
