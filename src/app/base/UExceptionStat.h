// The collector of errors logged in window mode: an error-level memory sink
// on the global logger, capped at 1024 characters, whose text the error
// report shows after a run. Without it (command-line mode) nothing is shown.
#pragma once

#include <string>

class TExceptionStat {
 public:
  static constexpr size_t kMaxLength = 1024;

  static void StartErrorCollection();
  static void StopErrorCollection();
  static bool HasCollectedErrors();
  static void ClearCollectedErrors();
  // The collected text, empty without a collector.
  static std::string CollectedErrors();
  // When errors were collected: shows the error report window with text,
  // then clears them.
  static void ShowCollectedErrors(const std::string& text);
};
