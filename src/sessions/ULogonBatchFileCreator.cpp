/*
 * Builds the logon batch file dialog through one process-wide maker function, which gets the
 * stored source and target logon options.
 */
#include "ULogonBatchFileCreator.h"

namespace {
TLogonBatchFileCreator::TDialogMaker& Maker() {
  static TLogonBatchFileCreator::TDialogMaker maker;
  return maker;
}
}  // namespace

void TLogonBatchFileCreator::SetDialogMaker(TDialogMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<TBatchFileCreator::TDialog> TLogonBatchFileCreator::CreateDialog() {
  // With no maker set, no dialog is made and nullptr is returned.
  if (!Maker()) return nullptr;
  return Maker()(FSourceLogonOption, FTargetLogonOption);
}
