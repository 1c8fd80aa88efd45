/*
 * Runs one item: Execute calls Init, StartConvert, the record loop and EndConvert, and calls
 * Finalize whether they succeed or raise. Before each record, ShouldStop checks the stop flag, the
 * error limit and a known total. After each record, the shared status gets the converted and
 * unmatched counts. Row failures and other failures reach the status and the log.
 */
#include "UIterativeConverter.h"

#include "UAppHooks.h"
#include "UException.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

TIterativeConverter::TIterativeConverter() : FStatus(std::make_unique<TConvertStatus>()) {}

TIterativeConverter::~TIterativeConverter() = default;

bool TIterativeConverter::Execute() {
  FFinishError.clear();
  try {
    try {
      Init();
    } catch (const EOperationInterrupted&) {
      // Only an interruption that follows a Stop ends the item quietly; any other interruption is
      // passed on.
      if (!FStopRequested) throw;
      // Stopped while the source opened: nothing of the item was written.
      FStatus->ConvertedRows = 0;
      FStatus->ErrorCount = 0;
      Finalize();
      return true;
    }
    try {
      StartConvert();
      RecordLoop();
    } catch (const EOperationInterrupted&) {
      if (!FStopRequested) throw;
      Interrupted();
    }
    EndConvert();
  } catch (...) {
    try {
      Finalize();
    } catch (const std::exception&) {
      // The step's own failure is the one to report; closing is best effort.
    }
    throw;
  }
  Finalize();
  // A finishing failure recorded during EndConvert is raised only after Finalize has closed
  // everything.
  if (!FFinishError.empty()) throw Exception(FFinishError);
  return true;
}

void TIterativeConverter::StartConvert() {
  FErrorLogCount = 0;
  CalcTotalRows();
  FStatus->Start();
}

void TIterativeConverter::EndConvert() {
  if (!FStopRequested) FStatus->SettleTotalRows();
  FStatus->Finish();
}

void TIterativeConverter::RecordLoop() {
  FDataIndex = 0;
  // Each step's name is set before the step runs, so after an exception it names the step that
  // raised.
  FMaybeExceptReason = "HasNext";
  while (HasNext() && !ShouldStop()) {
    FMaybeExceptReason = "ConvertOneRecord";
    ConvertOneRecord();
    FMaybeExceptReason = "DoAfterConvertOneRecord";
    DoAfterConvertOneRecord();
    FMaybeExceptReason = "Next";
    Next();
    ++FDataIndex;
  }
}

bool TIterativeConverter::ShouldStop() {
  if (FStopRequested) return true;
  // The check is strictly greater: with a limit of 5, the loop stops before the record that
  // follows the sixth rejected row.
  if (FErrorsToAllow > 0 && FStatus->ErrorCount > FErrorsToAllow) {
    FStatus->Message = "Maxinum error count (" + IntToStr(FErrorsToAllow) + ") exceeded. ";
    TLog::GlobalLogger().Info(FStatus->Message);
    FStatus->RaiseMessage();
    return true;
  }
  return FStatus->TotalRows != -1 && FStatus->TotalRows < GetRowIndex();
}

void TIterativeConverter::DoAfterConvertOneRecord() {
  FStatus->UnmatchedRows = ItemUnmatchedRows();
  // Example: row index 10, 2 errors and 3 unmatched rows give 5 converted; a negative result is
  // clamped to 0.
  const TRowCount converted = GetRowIndex() - FStatus->ErrorCount - FStatus->UnmatchedRows;
  FStatus->ConvertedRows = converted < 0 ? 0 : converted;
  FStatus->RaiseProgress();
  // Keeps the window responsive and lets a Stop button act.
  TAppHooks::ProcessMessages();
}

void TIterativeConverter::ReportRowError(const std::string& text, const std::exception& e) {
  FStatus->ErrorText = text + "\r\n" + e.what();
  FStatus->RaiseError();
  if (FErrorLogCount < 5) {
    TLog::GlobalLogger().Error(e.what());
    ++FErrorLogCount;
  }
}

void TIterativeConverter::ReportError(const std::exception& e) { ReportError(e.what()); }

void TIterativeConverter::ReportError(const std::string& message) {
  FStatus->ErrorText = "On record index " + IntToStr(GetRowIndex()) + ", " + message;
  FStatus->RaiseError();
  TLog::GlobalLogger().Error(message);
}
