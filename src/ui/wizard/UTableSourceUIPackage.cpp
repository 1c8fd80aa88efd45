/*
 * Both parts look up their controls on the same form.
 */
#include "UTableSourceUIPackage.h"

void TTableSourceUIPackage::InitByForm(QWidget* form) {
  Schema.InitByForm(form);
  Table.InitByForm(form);
}
