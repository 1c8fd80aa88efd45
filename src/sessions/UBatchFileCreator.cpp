/*
 * Shows the dialog made by the subclass's CreateDialog, optionally prefilled from a session file,
 * and reports its result; the dialog is freed when each call returns.
 */
#include "UBatchFileCreator.h"

#include "UBatchOptions.h"

bool TBatchFileCreator::Execute() {
  std::unique_ptr<TDialog> dialog = CreateDialog();
  return dialog && dialog->Execute();
}

bool TBatchFileCreator::ExecuteForSession(const std::string& sessionFile) {
  std::unique_ptr<TDialog> dialog = CreateDialog();
  if (!dialog) return false;
  dialog->Prefill(sessionFile, TBatchOptions::DeriveLogFile(sessionFile),
                  TBatchOptions::DeriveBatchFile(sessionFile));
  return dialog->Execute();
}
