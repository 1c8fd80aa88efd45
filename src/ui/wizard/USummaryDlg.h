// The summary step: the session's description (memSummary) and the run
// settings of the whole session: which rows (cbbConvertRows,
// edtConvertRows, edtSkipRows), how many errors to allow
// (edtErrorsToAllow), the check after each item (chkVerify) and the log file (edtLogFile with its browse button),
// what becomes of values their column's type does not fit (cbbTypeMismatch)
// and, for tables to tables, the copy of views and triggers
// (chkCopyViewsAndTriggers), and the rows per transaction (edtRowsPerCommit,
// whose least value stands for the setting of config.ini, and
// chkCommitAll for every row of an item in one transaction).
#pragma once

#include <functional>

#include "UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TConvertSession;

class TSummaryDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TSummaryDlg(QWidget* parent = nullptr);

  // "From : " + source set description + "\r\n" + "To : " + destination
  // set description.
  void ShowSummary(const TConvertSession& session);

  // The "Plan" button (btnPlan): what the session would do, found without
  // writing; the wizard runs it.
  std::function<void(TSummaryDlg* dialog)> OnPlan;

 private:
  QLabel* lblSummary;
  QPlainTextEdit* memSummary;
  QLabel* lblConvertRows;
  QComboBox* cbbConvertRows;
  QSpinBox* edtConvertRows;
  QLabel* lblSkipRows;
  QSpinBox* edtSkipRows;
  QLabel* lblErrorsToAllow;
  QSpinBox* edtErrorsToAllow;
  QCheckBox* chkVerify;
  QLabel* lblLogFile;
  QLineEdit* edtLogFile;
  QToolButton* btnLogFile;
  QLabel* lblTypeMismatch;
  QComboBox* cbbTypeMismatch;
  QCheckBox* chkCopyViewsAndTriggers;
  QLabel* lblRowsPerCommit;
  QSpinBox* edtRowsPerCommit;
  QCheckBox* chkCommitAll;
  QPushButton* btnPlan;
};
