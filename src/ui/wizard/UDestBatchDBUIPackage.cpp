/*
 * Looks up the load-type label, the radio group and the incremental-key checkbox on the form by
 * object name.
 */
#include "UDestBatchDBUIPackage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

void TDestBatchDBUIPackage::InitByForm(QWidget* form) {
  lblSaveType = FindControl<QLabel>(form, "lblSaveType");
  rgConvertType = FindControl<QGroupBox>(form, "rgConvertType");
  chkIncrementalIntegerKey = FindControl<QCheckBox>(form, "chkIncrementalIntegerKey");
}
