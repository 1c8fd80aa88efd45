// The run step of a table-set session: the run step with the progress over
// the items (pbBatch, lblBatchPercent, lblBatchMessage, lblBatchNotify)
// above the progress of the item running now.
#pragma once

#include "UConvertDlg.h"

class QLabel;
class QProgressBar;

class TOutputAllDlg : public TConvertDlg {
  Q_OBJECT
 public:
  explicit TOutputAllDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblBatchNotify;
  QProgressBar* pbBatch;
  QLabel* lblBatchPercent;
  QLabel* lblBatchMessage;
};
