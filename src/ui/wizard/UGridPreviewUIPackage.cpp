/*
 * Finds the preview grid on the form by its object name.
 */
#include "UGridPreviewUIPackage.h"

void TGridPreviewUIPackage::InitByForm(QWidget* form) {
  grdPreview = FindControl<QTableWidget>(form, "grdPreview");
}
