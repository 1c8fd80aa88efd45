// The source step of a table: the schema (lblSourceSchema,
// cbbSourceSchema) with "Show Views" (chkShowViews), the table
// (lblSourceTable, cbbSourceTable) and the sample grid (grdData).
#pragma once

#include "UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

class TOpenTableDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TOpenTableDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblSourceSchema;
  QComboBox* cbbSourceSchema;
  QCheckBox* chkShowViews;
  QLabel* lblSourceTable;
  QComboBox* cbbSourceTable;
  QLabel* lblData;
  QTableWidget* grdData;
};
