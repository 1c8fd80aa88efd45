/*
 * Wraps the log outputer. Each call is passed to the inner outputer first; then the shared status
 * is read to feed the run report and the progress line. Output watches the log lines for the
 * executor's failure header and takes the line after it as that item's message. DoStart,
 * DoProgress and DoEnd frame each item. FLastRows holds the last drawn row count, so progress is
 * redrawn only when ShouldRedraw allows it.
 */
#include "UCmdLineConvertOutputer.h"

#include "UCmdLineRunReport.h"
#include "UConvertStatus.h"
#include "UProgressLine.h"
#include "UStrUtils.h"

namespace {

// "From Table: orders" gives "orders".
std::string AfterCaption(const std::string& desc) {
  const size_t colon = desc.find(": ");
  // Text without ": " passes unchanged. Only the first ": " splits, so "A: b: c" gives "b: c".
  return colon == std::string::npos ? desc : desc.substr(colon + 2);
}

}  // namespace

void TCmdLineConvertOutputer::Attach() {
  // The inner outputer is given this outputer's status, so both read the same counts.
  FInner->SetStatus(FStatus);
  TConvertOutputer::Attach();
}

void TCmdLineConvertOutputer::Output(const std::string& text) {
  // The executor reports a failed item as "Convert Failed", the place,
  // then the message.
  if (FNextIsFailure) {
    // Only the first failure is kept; later failures reach the report alone.
    if (FFirstFailure.empty()) FFirstFailure = text;
    if (FReport) FReport->ItemFailed(text, FFailureBeforeStart);
    FNextIsFailure = false;
  } else if (StartsText("ConvertSessionExecutor.Convert ", text) && EndsText(" Exception", text)) {
    FNextIsFailure = true;
    // The item's setup failed: its record loop never started.
    FFailureBeforeStart = StartsText("ConvertSessionExecutor.Convert ConvertSession.ConfigOne(", text);
  }
  FInner->Output(text);
}

void TCmdLineConvertOutputer::OutputLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Output(line);
}

void TCmdLineConvertOutputer::DoError() {
  FInner->DoError();
  // The record loop names the item's bad file at its end.
  static const std::string kBadFile = ", Please see the Bad File: ";
  // For an ErrorText ending in ", Please see the Bad File: x.bad." the report gets "x.bad",
  // without the final period.
  const size_t at = FStatus->ErrorText.find(kBadFile);
  if (FReport && at != std::string::npos) {
    std::string name = FStatus->ErrorText.substr(at + kBadFile.size());
    if (!name.empty() && name.back() == '.') name.pop_back();
    FReport->ItemBadFile(name);
  }
}

void TCmdLineConvertOutputer::DoMessage() { FInner->DoMessage(); }

void TCmdLineConvertOutputer::DoStart() {
  FInner->DoStart();
  // Resets the count so the new item's progress is not judged against the last item's rows.
  FLastRows = -1;
  if (FReport)
    FReport->ItemStarted(AfterCaption(FStatus->SourceDesc), AfterCaption(FStatus->DestDesc));
  // Draws a zero-count line at the start without a line break, so later draws replace it.
  if (FProgress) Draw(TProgressLine::Render(ItemName(), 0, FStatus->TotalRows, 0), false);
}

void TCmdLineConvertOutputer::DoProgress() {
  FInner->DoProgress();
  if (!FProgress) return;
  const int64_t rows = FStatus->ConvertedRows;
  if (!TProgressLine::ShouldRedraw(FLastRows, rows, FStatus->TotalRows)) return;
  FLastRows = rows;
  Draw(TProgressLine::Render(ItemName(), rows, FStatus->TotalRows, int64_t(FStatus->ElapsedMs())),
       false);
}

void TCmdLineConvertOutputer::DoEnd() {
  FInner->DoEnd();
  if (FReport)
    FReport->ItemEnded(FStatus->ConvertedRows, FStatus->ErrorCount, int64_t(FStatus->ElapsedMs()),
                       FStatus->UnmatchedRows);
  if (FReport) FReport->ItemValuesUnconverted(FStatus->ValuesUnconverted);
  // A summary ends with a line break, so it stays on screen under the next item's progress.
  if (FProgress)
    Draw(TProgressLine::Summary(ItemName(), FStatus->ConvertedRows, FStatus->ErrorCount,
                                int64_t(FStatus->ElapsedMs()), FStatus->UnmatchedRows),
         true);
}

std::string TCmdLineConvertOutputer::ItemName() const {
  const std::string source = AfterCaption(FStatus->SourceDesc);
  const std::string dest = AfterCaption(FStatus->DestDesc);
  if (!source.empty() && !dest.empty()) return source + " -> " + dest;
  if (!dest.empty()) return dest;
  // With source "a" and an empty dest the name is "a". With both empty it is "rows".
  return source.empty() ? "rows" : source;
}

void TCmdLineConvertOutputer::Draw(const std::string& text, bool endLine) {
  std::string line = TProgressLine::Redraw(text);
  if (endLine) line += "\n";
  std::fputs(line.c_str(), FProgress);
  // Flushed at once, because a line without a line break could otherwise wait in the buffer.
  std::fflush(FProgress);
}
