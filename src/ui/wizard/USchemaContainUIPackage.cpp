/*
 * Fills both sub-packages from the same form.
 */
#include "USchemaContainUIPackage.h"

void TSchemaContainUIPackage::InitByForm(QWidget* form) {
  Schema.InitByForm(form);
  Batch.InitByForm(form);
}
