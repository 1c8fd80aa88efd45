// The command line's convert outputer: passes everything to the outputer
// that writes the log file, remembers the message of the first failed item
// so that standard error can name it, and, when standard error is a
// terminal, draws a live progress line per item and a summary line at its
// end. When standard error is not a terminal nothing extra is printed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "UConvertOutputer.h"

class TCmdLineRunReport;

class TCmdLineConvertOutputer : public TConvertOutputer {
 public:
  // inner: the log outputer, not owned. progress: where progress lines go,
  // or nullptr for none.
  // report: the run's report that follows each item, or nullptr.
  TCmdLineConvertOutputer(TConvertOutputer* inner, std::FILE* progress,
                          TCmdLineRunReport* report = nullptr)
      : FInner(inner), FProgress(progress), FReport(report) {}

  void Attach() override;
  void Clear() override { FInner->Clear(); }
  void Output(const std::string& text) override;
  // Each line as Output takes it.
  void OutputLines(const std::vector<std::string>& lines) override;
  void DoError() override;
  void DoMessage() override;
  void DoStart() override;
  void DoEnd() override;
  void DoProgress() override;

  // The message of the first item that failed; empty when none did.
  const std::string& FirstFailure() const { return FFirstFailure; }

 private:
  // The item's name on the progress line: "orders_2023 -> [orders]".
  std::string ItemName() const;
  void Draw(const std::string& text, bool endLine);

  TConvertOutputer* FInner;
  std::FILE* FProgress;
  TCmdLineRunReport* FReport;
  std::string FFirstFailure;
  // The next Output line is a failed item's message.
  bool FNextIsFailure = false;
  // The failure that follows is of an item's setup.
  bool FFailureBeforeStart = false;
  int64_t FLastRows = -1;
};
