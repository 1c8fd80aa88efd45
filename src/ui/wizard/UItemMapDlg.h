// The map step of a tables-to-tables session: the table map (grdTables)
// with the source table, its destination table (or "To Be Created") and
// the state of its field map, which a click on the Fields cell edits.
#pragma once

#include "UWizardDlg.h"

class QPushButton;
class QTableWidget;

class TItemMapDlg : public TWizardDlg {
  Q_OBJECT
 public:
  enum TColumn { clmInclude, clmSourceTable, clmDestTable, clmFields, clmResult, clmRows };
  explicit TItemMapDlg(QWidget* parent = nullptr);

 private:
  QTableWidget* grdTables;
  QPushButton* btnSelectAll;
  QPushButton* btnSelectNone;
};
