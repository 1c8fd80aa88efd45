// The summary step of a destination without a preview (a table set).
#pragma once

#include "USummaryDlg.h"

class TSimpleSummaryDlg : public TSummaryDlg {
  Q_OBJECT
 public:
  explicit TSimpleSummaryDlg(QWidget* parent = nullptr);
};
