/*
 * Shows one item's copy on screen: messages go to the bound message list and on to the log, and
 * the bar follows converted plus unmatched rows. DoStart sets the total and step, DoProgress takes
 * a total that changes mid-run, and DoEnd fixes the bar at the final count. DoEnd also builds the
 * summary line for the status label and the log, and fills the error label. The message list is
 * checked for null before each use.
 */
#include "UProgressConvertOutputer.h"

#include "UConvertStatus.h"
#include "UDBFunctions.h"
#include "UMessageListControl.h"
#include "UStrUtils.h"

TProgressConvertOutputer::TProgressConvertOutputer()
    : FMonitor(std::make_unique<TGUIProgressMonitor>()) {
  FMonitor->MinShowIntervalMs = kShowEveryMs;
}

TProgressConvertOutputer::~TProgressConvertOutputer() = default;

void TProgressConvertOutputer::Bind(TProgressBarControl* progressBar, TTextControl* statusLabel,
                                    TMessageListControl* messageList, TTextControl* percentLabel,
                                    TTextControl* errorLabel) {
  FMessageList = messageList;
  FMonitor->Bind(progressBar, statusLabel, percentLabel, errorLabel);
}

void TProgressConvertOutputer::Output(const std::string& text) {
  if (FMessageList) FMessageList->AddLine(text);
  TConvertOutputer::Output(text);
}

void TProgressConvertOutputer::OutputLines(const std::vector<std::string>& lines) {
  // Goes line by line through Output, so each line reaches the message list as well as the log.
  for (const std::string& line : lines) Output(line);
}

void TProgressConvertOutputer::Clear() {
  if (FMessageList) FMessageList->Clear();
  FMonitor->Reset();
}

void TProgressConvertOutputer::DoError() { Output(FStatus->ErrorText); }

int TProgressConvertOutputer::StepFor(TRowCount totalRows) {
  // For example, 250 rows gives (250+99)/100 = 3, so the bar moves every 3 rows, about 100 steps;
  // below 100 rows it moves each row, above 10000 every 100 rows.
  if (totalRows < 100) return 1;
  if (totalRows <= 10000) return int((totalRows + 99) / 100);
  return 100;
}

void TProgressConvertOutputer::DoStart() {
  FMonitor->StartTick = FMonitor->Clock();
  FMonitor->SetTotal(FStatus->TotalRows);
  FMonitor->Step = StepFor(FStatus->TotalRows);
  FMonitor->Update(0);
}

void TProgressConvertOutputer::DoProgress() {
  // A copy inside SQLite learns its total after the item started (from
  // the source's rowids): the bar takes it then, instead of showing a
  // count without end.
  if (FStatus->TotalRows != FMonitor->Total()) {
    FMonitor->SetTotal(FStatus->TotalRows);
    FMonitor->Step = StepFor(FStatus->TotalRows);
  }
  // Counts rows handled, converted or unmatched, the same sum DoEnd finishes at.
  FMonitor->Update(FStatus->ConvertedRows + FStatus->UnmatchedRows);
}

void TProgressConvertOutputer::DoEnd() {
  // The total is set again in case it changed after the last progress event.
  FMonitor->SetTotal(FStatus->TotalRows);
  FMonitor->FinishAt(FStatus->ConvertedRows + FStatus->UnmatchedRows);
  std::string text = IntToStr(FStatus->ConvertedRows) + " records" +
                     ",    Elapsed: " + FormatElapsed(FStatus->ElapsedMs());
  if (!FStatus->SourceDesc.empty() && !FStatus->DestDesc.empty())
    text += ".    " + FStatus->SourceDesc + ",    " + FStatus->DestDesc;
  text += ".    ";
  if (FStatus->ErrorCount > 0) text += IntToStr(FStatus->ErrorCount) + " rows can not convert.";
  // Four spaces separate a part only when an earlier count part was written.
  if (FStatus->UnmatchedRows > 0)
    text += (FStatus->ErrorCount > 0 ? "    " : "") +
            TConvertStatus::UnmatchedRowsText(FStatus->UnmatchedRows);
  if (FStatus->ValuesUnconverted > 0)
    text += (FStatus->ErrorCount > 0 || FStatus->UnmatchedRows > 0 ? "    " : "") +
            TConvertStatus::UnconvertedText(FStatus->ValuesUnconverted);
  FMonitor->SetStatusText(text);
  for (const std::string& line : FStatus->DateLines()) Output(line);
  Output(text);
  std::string errorText;
  // With error text, the label points to the log first; the status's Message follows.
  if (!FStatus->ErrorText.empty()) errorText = "Error, please see log.    ";
  if (!FStatus->Message.empty()) errorText += FStatus->Message;
  if (!errorText.empty()) FMonitor->SetErrorText(errorText);
}
