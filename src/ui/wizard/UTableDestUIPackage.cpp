/*
 * Binds the schema controls and then the table controls from the same form.
 */
#include "UTableDestUIPackage.h"

void TTableDestUIPackage::InitByForm(QWidget* form) {
  Schema.InitByForm(form);
  Table.InitByForm(form);
}
