/*
 * Binds the wrapping package to a form: the owned inner package first, then the sample grid.
 */
#include "UShowDataSourceUIPackage.h"

TShowDataSourceUIPackage::TShowDataSourceUIPackage() = default;
TShowDataSourceUIPackage::~TShowDataSourceUIPackage() = default;

void TShowDataSourceUIPackage::InitByForm(QWidget* form) {
  if (FInner) FInner->InitByForm(form);
  grdData = FindControl<QTableWidget>(form, "grdData", false);
}
