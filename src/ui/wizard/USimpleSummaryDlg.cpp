#include "USimpleSummaryDlg.h"

TSimpleSummaryDlg::TSimpleSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("SimpleSummaryDlg");
}
