/*
 * Finds the summary step's misc controls by object name. The browse button, the rows-per-commit
 * spin box and the commit-all box are looked up with false, and the other code checks these three
 * for null before using them.
 */
#include "UConvertMiscUIPackage.h"

void TConvertMiscUIPackage::InitByForm(QWidget* form) {
  edtErrorsToAllow = FindControl<QSpinBox>(form, "edtErrorsToAllow");
  edtLogFile = FindControl<QLineEdit>(form, "edtLogFile");
  btnLogFile = FindControl<QToolButton>(form, "btnLogFile", false);
  chkVerify = FindControl<QCheckBox>(form, "chkVerify");
  cbbTypeMismatch = FindControl<QComboBox>(form, "cbbTypeMismatch");
  chkCopyViewsAndTriggers = FindControl<QCheckBox>(form, "chkCopyViewsAndTriggers");
  edtRowsPerCommit = FindControl<QSpinBox>(form, "edtRowsPerCommit", false);
  chkCommitAll = FindControl<QCheckBox>(form, "chkCommitAll", false);
}
