/*
 * Finds the three schema controls on a form by the object names the source schema page gives them.
 */
#include "USourceSchemaUIPackage.h"

void TSourceSchemaUIPackage::InitByForm(QWidget* form) {
  lblSourceSchema = FindControl<QLabel>(form, "lblSourceSchema");
  cbbSourceSchema = FindControl<QComboBox>(form, "cbbSourceSchema");
  chkShowViews = FindControl<QCheckBox>(form, "chkShowViews");
}
