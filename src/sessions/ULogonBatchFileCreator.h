// The batch file creator of the copier: its dialog gets the logon options
// of both databases, so that the batch file's session can log on alone.
#pragma once

#include <functional>
#include <memory>

#include "UBatchFileCreator.h"

class TLogonOption;

class TLogonBatchFileCreator : public TBatchFileCreator {
 public:
  using TDialogMaker =
      std::function<std::unique_ptr<TDialog>(TLogonOption* source, TLogonOption* target)>;

  // The logon options as the application gives them, not owned.
  TLogonBatchFileCreator(TLogonOption* source, TLogonOption* target)
      : FSourceLogonOption(source), FTargetLogonOption(target) {}

  // The window layer's maker of the logon batch file dialog; empty in
  // command-line mode.
  static void SetDialogMaker(TDialogMaker maker);

  TLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
  TLogonOption* TargetLogonOption() const { return FTargetLogonOption; }

 protected:
  std::unique_ptr<TDialog> CreateDialog() override;

 private:
  TLogonOption* FSourceLogonOption;
  TLogonOption* FTargetLogonOption;
};
