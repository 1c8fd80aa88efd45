// The target step of one destination table: the schema, the table with
// "Create New Table" and "Refresh Tables", the load type with the update
// key, the incremental column with the delete of rows gone from the source,
// and the field grid (grdFields) with Select All / Select None.
#pragma once

#include "UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

class TSetTableDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TSetTableDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblDestSchema;
  QComboBox* cbbDestSchema;
  QLabel* lbl3;
  QComboBox* cbbDestTable;
  QToolButton* btnNewTable;
  QToolButton* btnRefreshTables;
  QLabel* lbl1;
  QComboBox* cbbLoadType;
  QLabel* lblUpdateKey;
  QComboBox* cbbUpdateKey;
  QLabel* lblIncrementalColumn;
  QComboBox* cbbIncrementalColumn;
  QCheckBox* chkDeleteMissing;
  QCheckBox* chkAllowMassDelete;
  QLabel* lbl4;
  QTableWidget* grdFields;
  QPushButton* btnSelectAll;
  QPushButton* btnSelectNone;
};
