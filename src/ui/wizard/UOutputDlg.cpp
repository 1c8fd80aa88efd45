/*
 * The run step of a one-item session, adding only its object name.
 */
#include "UOutputDlg.h"

TOutputDlg::TOutputDlg(QWidget* parent) : TConvertDlg(parent) { setObjectName("OutputDlg"); }
