/*
 * Looks up the run step's progress bar, its message, notify and percent labels, and the output
 * memo by object name.
 */
#include "UConvertOutputUIPackage.h"

void TConvertOutputUIPackage::InitByForm(QWidget* form) {
  pbConvert = FindControl<QProgressBar>(form, "pbConvert");
  lblMessage = FindControl<QLabel>(form, "lblMessage");
  lblNotify = FindControl<QLabel>(form, "lblNotify");
  lblPercent = FindControl<QLabel>(form, "lblPercent");
  memOutput = FindControl<QPlainTextEdit>(form, "memOutput");
}
