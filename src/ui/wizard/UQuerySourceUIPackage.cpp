/*
 * Looks up the page's SQL editor and Show Data button by object name.
 */
#include "UQuerySourceUIPackage.h"

void TQuerySourceUIPackage::InitByForm(QWidget* form) {
  edtSql = FindControl<TSqlEditor>(form, "edtSql");
  btnGetFields = FindControl<QPushButton>(form, "btnGetFields", false);
}
