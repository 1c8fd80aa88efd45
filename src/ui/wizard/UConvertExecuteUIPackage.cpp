/*
 * Adds the View button, found by name, to the base package's progress controls.
 */
#include "UConvertExecuteUIPackage.h"

void TConvertExecuteUIPackage::InitByForm(QWidget* form) {
  TConvertOutputUIPackage::InitByForm(form);
  btnView = FindControl<QPushButton>(form, "btnView");
}
