/*
 * Collects the table-set choice controls from a form by object name.
 */
#include "USchemaChoiceUIPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

void TSchemaChoiceUIPackage::InitByForm(QWidget* form) {
  lblSourceSchema = FindControl<QLabel>(form, "lblSourceSchema");
  cbbSourceSchema = FindControl<QComboBox>(form, "cbbSourceSchema");
  chkShowViews = FindControl<QCheckBox>(form, "chkShowViews");
  grdTableList = FindControl<QTableWidget>(form, "grdTableList", false);
  // When the lookup of grdTableList gives null, the grid is looked up as grdCollectionList
  // instead.
  if (!grdTableList) grdTableList = FindControl<QTableWidget>(form, "grdCollectionList");
  btnSelectAll = FindControl<QPushButton>(form, "btnSelectAll");
  btnSelectNone = FindControl<QPushButton>(form, "btnSelectNone");
}
