/*
 * Finds the schema label and combo; the false argument lets the table grid be absent from the
 * form.
 */
#include "UDestSchemaUIPackage.h"

void TDestSchemaUIPackage::InitByForm(QWidget* form) {
  lblDestSchema = FindControl<QLabel>(form, "lblDestSchema");
  cbbDestSchema = FindControl<QComboBox>(form, "cbbDestSchema");
  grdTableList = FindControl<QTableWidget>(form, "grdTableList", false);
}
