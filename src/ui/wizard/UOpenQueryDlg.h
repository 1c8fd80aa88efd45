// The source step of a query: the SQL editor (edtSql) with its word-wrap
// button and clipboard menu, "Show Data" (btnGetFields) and the sample grid
// (grdData).
#pragma once

#include "UWizardDlg.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class TSqlEditor;

class TOpenQueryDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TOpenQueryDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblQuery;
  TSqlEditor* edtSql;
  QToolButton* btnWordWrap;
  QPushButton* btnGetFields;
  QLabel* lblData;
  QTableWidget* grdData;
};
