/*
 * Finds the source table combo on the form by name; the label is looked up as not required.
 */
#include "USourceTableUIPackage.h"

void TSourceTableUIPackage::InitByForm(QWidget* form) {
  lblSourceTable = FindControl<QLabel>(form, "lblSourceTable", false);
  cbbSourceTable = FindControl<QComboBox>(form, "cbbSourceTable");
}
