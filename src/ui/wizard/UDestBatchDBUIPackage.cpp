#include "UDestBatchDBUIPackage.h"

#include <QGroupBox>
#include <QLabel>

void TDestBatchDBUIPackage::InitByForm(QWidget* form) {
  lblSaveType = FindControl<QLabel>(form, "lblSaveType");
  rgConvertType = FindControl<QGroupBox>(form, "rgConvertType");
}
