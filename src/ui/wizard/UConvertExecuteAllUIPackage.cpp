/*
 * Looks up the item controls through the base package, then finds the batch progress bar and its
 * message, percent and notify labels by object name.
 */
#include "UConvertExecuteAllUIPackage.h"

void TConvertExecuteAllUIPackage::InitByForm(QWidget* form) {
  TConvertExecuteUIPackage::InitByForm(form);
  pbBatch = FindControl<QProgressBar>(form, "pbBatch");
  lblBatchMessage = FindControl<QLabel>(form, "lblBatchMessage");
  lblBatchPercent = FindControl<QLabel>(form, "lblBatchPercent");
  lblBatchNotify = FindControl<QLabel>(form, "lblBatchNotify");
}
