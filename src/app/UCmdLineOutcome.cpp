/*
 * Turns counted failures and partial items into an exit code, and keeps the process's own.
 */
#include "UCmdLineOutcome.h"

namespace {
int ProcessCode = 0;
}  // namespace

int TCmdLineOutcome::ExitCode() const {
  if (FFailures > 0) return kFailed;
  if (FPartly > 0) return kPartly;
  return kSuccess;
}

void TCmdLineOutcome::SetProcessExitCode(int code) { ProcessCode = code; }

int TCmdLineOutcome::ProcessExitCode() { return ProcessCode; }
