/*
 * Looks up the field grid and its two selection buttons on the form by object name.
 */
#include "UFieldMapUIPackage.h"

void TFieldMapUIPackage::InitByForm(QWidget* form) {
  grdFields = FindControl<QTableWidget>(form, "grdFields");
  btnSelectAll = FindControl<QPushButton>(form, "btnSelectAll");
  btnSelectNone = FindControl<QPushButton>(form, "btnSelectNone");
}
