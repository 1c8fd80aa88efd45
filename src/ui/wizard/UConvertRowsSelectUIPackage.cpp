/*
 * Finds the combo box, the row count, the skip count and its label by object name; the view shows
 * and hides the last three together.
 */
#include "UConvertRowsSelectUIPackage.h"

void TConvertRowsSelectUIPackage::InitByForm(QWidget* form) {
  cbbConvertRows = FindControl<QComboBox>(form, "cbbConvertRows");
  edtConvertRows = FindControl<QSpinBox>(form, "edtConvertRows");
  edtSkipRows = FindControl<QSpinBox>(form, "edtSkipRows");
  lblSkipRows = FindControl<QLabel>(form, "lblSkipRows");
}
