#include "USimpleSummaryDlg.h"

#include <QVBoxLayout>

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("SimpleSummaryDlg");
  // Without a preview below, the settings keep to the top.
  WorkLayout()->addStretch(1);
}
