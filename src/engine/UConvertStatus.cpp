#include "UConvertStatus.h"

#include <chrono>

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

void TConvertStatus::SettleTotalRows() {
  const TRowCount handled = ConvertedRows + UnmatchedRows;
  if (handled != TotalRows && ErrorCount == 0) TotalRows = handled;
}
