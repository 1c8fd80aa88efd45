// The run protocol of the record loop: its steps, its stop conditions and
// the bookkeeping of rejected rows. TGridDataConverter binds it to a reader
// and a writer.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "UConvertStatus.h"
#include "UObject.h"
#include "URowCount.h"

class TIterativeConverter : public TObject {
 public:
  TIterativeConverter();
  ~TIterativeConverter() override;

  // Runs one item: Init, StartConvert, the loop, EndConvert, and Finalize
  // in every case. Raises when the item cannot be run (Init or StartConvert
  // failed), and when its writer could not finish (a failed final commit):
  // the rows of that item are not all stored, so the item must not count as
  // a success. Rows that fail (an Exception) are counted and skipped, never
  // raised; a stop (EAbort) and any other exception pass through untouched.
  // A statement ended by a stop request (EOperationInterrupted after Stop)
  // ends the item as a stop: before StartConvert nothing is written, after
  // it Interrupted settles what the target keeps.
  bool Execute();
  // The loop ends after the current record. A stop asked for before the
  // item starts holds for it; ClearStop before a run.
  void Stop() { FStopRequested = true; }
  void ClearStop() { FStopRequested = false; }
  bool IsStopped() const { return FStopRequested; }
  TConvertStatus& Status() { return *FStatus; }
  const TConvertStatus& Status() const { return *FStatus; }

  // Records processed in this item, from 0, and the step in progress
  // ("HasNext", "ConvertOneRecord", "DoAfterConvertOneRecord", "Next"):
  // read by the executor when Execute raises.
  TRowCount DataIndex() const { return FDataIndex; }
  // The step of the loop that was running: a fixed text, set per row
  // without copying.
  std::string_view MaybeExceptReason() const { return FMaybeExceptReason; }

  // Error limit; 0 or less means no limit.
  int ErrorsToAllow() const { return FErrorsToAllow; }
  void SetErrorsToAllow(int n) { FErrorsToAllow = n; }

 protected:
  virtual void Init() {}
  virtual void StartConvert();
  virtual void EndConvert();
  virtual void Finalize() {}
  virtual bool HasNext() = 0;
  virtual void Next() = 0;
  virtual void ConvertOneRecord() = 0;
  virtual void CalcTotalRows() = 0;
  virtual TRowCount GetRowIndex() = 0;
  virtual void DoAfterConvertOneRecord();
  // Rows of this item that matched nothing in the target so far.
  virtual TRowCount ItemUnmatchedRows() { return 0; }
  // A stop request ended a statement of StartConvert or of the loop; the
  // item then ends with EndConvert.
  virtual void Interrupted() {}

  // True when the loop must end before the next record: a stop request,
  // more rejected rows than allowed (sets and announces the message), or a
  // row index past a known total.
  bool ShouldStop();
  // A failure of the current row: the status's ErrorText, OnError, and an
  // error-level log line for the first 5 rows of the item.
  void ReportRowError(const std::string& text, const std::exception& e);
  // A failure outside a row: "On record index " + row + ", " + message,
  // OnError and an error-level log line.
  void ReportError(const std::exception& e);
  void ReportError(const std::string& message);

  bool FStopRequested = false;
  int FErrorsToAllow = 0;
  std::unique_ptr<TConvertStatus> FStatus;
  int FErrorLogCount = 0;
  TRowCount FDataIndex = 0;
  std::string_view FMaybeExceptReason;
  // The writer's finishing failed (see Execute).
  std::string FFinishError;

 private:
  void RecordLoop();
};
