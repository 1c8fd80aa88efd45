// The live state of one item's record loop: counters, texts and the five
// events through which the outputers follow the copy.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UDateTally.h"
#include "UObject.h"
#include "URowCount.h"

// One status object belongs to one record loop object and is reused for
// every item: Start clears the counters and texts of the item, Finish
// stamps its end. TotalRows, SourceDesc and DestDesc are set by the record
// loop before Start and are left alone by Start. Events are raised
// synchronously on the main thread; an event without a handler is skipped.
class TConvertStatus : public TObject {
 public:
  using TStatusEvent = std::function<void(TConvertStatus& status)>;

  TStatusEvent OnStart;
  TStatusEvent OnEnd;
  TStatusEvent OnError;
  TStatusEvent OnMessage;
  TStatusEvent OnProgress;

  // Rows expected; -1 when unknown.
  TRowCount TotalRows = -1;
  // Rows copied so far: the row index minus the errors and the unmatched
  // rows, never below 0.
  TRowCount ConvertedRows = 0;
  // Rows rejected so far.
  TRowCount ErrorCount = 0;
  // Rows that matched nothing so far: an update whose key names no row of
  // the target stores nothing, and is no error either.
  TRowCount UnmatchedRows = 0;
  // Millisecond tick counts of the item's start and end.
  double StartTick = 0;
  double EndTick = 0;
  // Why the loop stopped early (for example the error-limit text).
  std::string Message;
  // The text of the last error.
  std::string ErrorText;
  std::string SourceDesc;
  std::string DestDesc;
  // Per field, the date texts that no notation of the field's format
  // could read and that were stored as they came, and their sum; set by
  // the record loop before Finish.
  std::vector<TDateTally::TField> UnconvertedFields;
  TRowCount ValuesUnconverted = 0;
  // Lines for the log about the item's date values (the day and month
  // order the sampling took from the regional settings).
  std::vector<std::string> DateNotes;
  // DateNotes, then one line per field of UnconvertedFields naming the
  // field, the count and the first text.
  std::vector<std::string> DateLines() const;
  // The count of the item's summary: n + " date values not converted
  // (stored as they came)." (one value: "... value ... as it came.")
  static std::string UnconvertedText(TRowCount n);

  // Clears ConvertedRows, ErrorCount, UnmatchedRows, Message, ErrorText and
  // what the item noted of its dates, takes the start tick and raises
  // OnStart.
  void Start();
  // Takes the end tick and raises OnEnd.
  void Finish();
  void RaiseError() { Raise(OnError); }
  void RaiseMessage() { Raise(OnMessage); }
  void RaiseProgress() { Raise(OnProgress); }
  // Milliseconds since Start.
  double ElapsedMs() const;
  // An item that ended without errors handled every row there was:
  // TotalRows becomes ConvertedRows + UnmatchedRows. With errors the
  // expected total is kept.
  void SettleTotalRows();

  // The process's millisecond tick count.
  static double Now();
  // The one text every outputer gives for rows that matched nothing:
  // rows + " rows matched nothing (no row of the target has their key).".
  static std::string UnmatchedRowsText(TRowCount rows);

 private:
  void Raise(const TStatusEvent& event) {
    if (event) event(*this);
  }
};
