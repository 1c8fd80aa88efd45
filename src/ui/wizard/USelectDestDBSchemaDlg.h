// The target step of a tables-to-tables session: the destination schema
// (hidden for a database without schemas), the tables there (grdTableList)
// and the load type of every table (rgConvertType: "Replace", "Append",
// "Struct Only").
#pragma once

#include "UWizardDlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTableWidget;

class TSelectDestDBSchemaDlg : public TWizardDlg {
  Q_OBJECT
 public:
  explicit TSelectDestDBSchemaDlg(QWidget* parent = nullptr);

 private:
  QLabel* lblDestSchema;
  QComboBox* cbbDestSchema;
  QTableWidget* grdTableList;
  QLabel* lblSaveType;
  QGroupBox* rgConvertType;
  QCheckBox* chkIncrementalIntegerKey;
};
