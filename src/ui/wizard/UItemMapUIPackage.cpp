/*
 * Finds the table map grid and the two selection buttons on the item map form by object name.
 */
#include "UItemMapUIPackage.h"

#include <QPushButton>
#include <QTableWidget>

void TItemMapUIPackage::InitByForm(QWidget* form) {
  grdTables = FindControl<QTableWidget>(form, "grdTables");
  btnSelectAll = FindControl<QPushButton>(form, "btnSelectAll", false);
  btnSelectNone = FindControl<QPushButton>(form, "btnSelectNone", false);
}
