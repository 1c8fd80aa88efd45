// The run step of a one-item session.
#pragma once

#include "UConvertDlg.h"

class TOutputDlg : public TConvertDlg {
  Q_OBJECT
 public:
  explicit TOutputDlg(QWidget* parent = nullptr);
};
