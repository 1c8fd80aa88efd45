#include "UConvertStatus.h"

#include <chrono>

// Reads the steady clock in whole microseconds and divides by 1000, which keeps fractional
// milliseconds: 1,234,567 µs gives 1234.567.
double TConvertStatus::Now() {
  using namespace std::chrono;
  return double(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count()) /
         1000.0;
}

void TConvertStatus::Start() {
  ConvertedRows = 0;
  ErrorCount = 0;
  UnmatchedRows = 0;
  Message.clear();
  ErrorText.clear();
  UnconvertedFields.clear();
  ValuesUnconverted = 0;
  DateNotes.clear();
  // The tick is taken after the counters are cleared and before OnStart, so handlers already see a
  // zeroed item.
  StartTick = Now();
  Raise(OnStart);
}

void TConvertStatus::Finish() {
  EndTick = Now();
  Raise(OnEnd);
}

std::string TConvertStatus::UnmatchedRowsText(TRowCount rows) {
  return std::to_string(rows) + " rows matched nothing (no row of the target has their key).";
}

double TConvertStatus::ElapsedMs() const { return Now() - StartTick; }

std::string TConvertStatus::UnconvertedText(TRowCount n) {
  return std::to_string(n) + (n == 1 ? " date value not converted (stored as it came)."
                                     : " date values not converted (stored as they came).");
}

std::vector<std::string> TConvertStatus::DateLines() const {
  std::vector<std::string> lines = DateNotes;
  // Each field's wording follows its own count: Count 1 gives "1 value fits ... was stored as it
  // came", and any other count gives the plural forms.
  for (const TDateTally::TField& f : UnconvertedFields)
    lines.push_back("Date field " + f.Name + ": " + std::to_string(f.Count) +
                    (f.Count == 1 ? " value fits" : " values fit") +
                    " no notation of its date format and " + (f.Count == 1 ? "was" : "were") +
                    " stored as " + (f.Count == 1 ? "it" : "they") + " came; the first: \"" +
                    f.First + "\". Choose the field's format in the field grid or in the " +
                    "session file (DestFields), or \"detect per record\".");
  return lines;
}

void TConvertStatus::SettleTotalRows() {
  const TRowCount handled = ConvertedRows + UnmatchedRows;
  // Example: TotalRows 1000, 990 converted and 0 unmatched with no errors gives TotalRows 990. If
  // ErrorCount is above 0, the 1000 is kept, because the rejected rows are not part of the handled
  // sum.
  if (handled != TotalRows && ErrorCount == 0) TotalRows = handled;
}
