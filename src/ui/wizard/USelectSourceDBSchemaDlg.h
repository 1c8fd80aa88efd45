// The source step of a table set: the schema (cbbSourceSchema, hidden for a
// database without schemas), Show Views (chkShowViews), the table list
// (grdTableList: an "Include" box and the table name per row) and Select
// All / Select None.
#pragma once

#include "UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TSelectSourceDBSchemaDlg : public TWizardDlg {
  Q_OBJECT
 public:
  enum TColumn { clmSourceInclude, clmSourceTable };
  explicit TSelectSourceDBSchemaDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblSourceSchema;
  QComboBox* cbbSourceSchema;
  QCheckBox* chkShowViews;
  QTableWidget* grdTableList;
  QPushButton* btnSelectAll;
  QPushButton* btnSelectNone;
};
