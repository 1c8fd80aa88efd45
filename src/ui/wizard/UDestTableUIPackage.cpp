/*
 * Looks up each destination-table control on the form by its object name; unlike the schema
 * package's grid, none is passed the false flag that marks it optional.
 */
#include "UDestTableUIPackage.h"

void TDestTableUIPackage::InitByForm(QWidget* form) {
  cbbDestTable = FindControl<QComboBox>(form, "cbbDestTable");
  btnNewTable = FindControl<QToolButton>(form, "btnNewTable");
  btnRefreshTables = FindControl<QToolButton>(form, "btnRefreshTables");
  cbbLoadType = FindControl<QComboBox>(form, "cbbLoadType");
  lblUpdateKey = FindControl<QLabel>(form, "lblUpdateKey");
  cbbUpdateKey = FindControl<QComboBox>(form, "cbbUpdateKey");
  cbbIncrementalColumn = FindControl<QComboBox>(form, "cbbIncrementalColumn");
  chkDeleteMissing = FindControl<QCheckBox>(form, "chkDeleteMissing");
  chkAllowMassDelete = FindControl<QCheckBox>(form, "chkAllowMassDelete");
}
