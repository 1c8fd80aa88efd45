// Runs one session file from the command line: the session object
// factory loads it, its log outputer writes to the run's log file, and its
// executor runs it. The result tells the items' outcome.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "UConvertRunResult.h"

class TCmdLineRunReport;
class TSessionObjectFactory;
class TUniConnection;

class TConvertSessionCmdHandler {
 public:
  // factory is not owned. progress: where live progress lines go (a
  // terminal), or nullptr.
  explicit TConvertSessionCmdHandler(TSessionObjectFactory* factory, std::FILE* progress = nullptr)
      : FFactory(factory), FProgress(progress) {}

  // The report that follows the items of the next runs (not owned), or
  // nullptr; label names the session in it.
  void SetReport(TCmdLineRunReport* report, std::string label) {
    FReport = report;
    FLabel = std::move(label);
  }

  // Runs the next sessions with their "Verify" option set to on; without
  // it each session's own setting holds.
  void SetVerify(bool on) {
    FVerify = on;
    FVerifySet = true;
  }

  // Runs the next sessions with their "TypeMismatch" option set to word
  // ("Reject" or "Keep").
  void SetTypeMismatch(std::string word) { FTypeMismatch = std::move(word); }

  // Runs the next sessions with their "RowsPerCommit" option set to rows
  // (a count, or TConvertMiscOptions::kCommitAll).
  void SetRowsPerCommit(int rows) { FRowsPerCommit = rows; }
  // Runs the next sessions as plans (TConvertSessionExecutor::SetPlanning);
  // planBegun, when given, runs once the target rehearses.
  void SetPlanning(bool on, std::function<void(TUniConnection&)> planBegun = nullptr) {
    FPlanning = on;
    FPlanBegun = std::move(planBegun);
  }

  // Loads and runs the session. Exceptions while loading or running leave
  // Run for the caller to report.
  TConvertRunResult Run(const std::string& sessionFile, const std::string& logFile);
  // The message of the first item that failed in the last Run.
  const std::string& FirstFailure() const { return FFirstFailure; }

 private:
  TSessionObjectFactory* FFactory;
  std::FILE* FProgress;
  TCmdLineRunReport* FReport = nullptr;
  std::string FLabel;
  std::string FFirstFailure;
  bool FVerify = false;
  bool FVerifySet = false;
  std::string FTypeMismatch;
  int FRowsPerCommit = 0;
  bool FPlanning = false;
  std::function<void(TUniConnection&)> FPlanBegun;
};
