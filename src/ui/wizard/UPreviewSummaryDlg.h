// The summary step of a table destination: the summary step with the
// preview grid (grdPreview) of what the destination fields will receive.
#pragma once

#include "USummaryDlg.h"

class QLabel;
class QTableWidget;

class TPreviewSummaryDlg : public TSummaryDlg {
  Q_OBJECT
 public:
  explicit TPreviewSummaryDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblPreview;
  QTableWidget* grdPreview;
};
