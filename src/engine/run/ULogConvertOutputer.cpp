/*
 * Writes each error and message text to the log through Output. At an item's end it gathers the
 * source and destination descriptions, the status's date lines and one summary line, in that
 * order. The summary holds rows, elapsed time and the rejected, unmatched and unconverted counts.
 * All of these go to OutputLines together.
 */
#include "ULogConvertOutputer.h"

#include "UConvertStatus.h"
#include "UDBFunctions.h"
#include "UStrUtils.h"

void TLogConvertOutputer::DoError() { Output(FStatus->ErrorText); }

void TLogConvertOutputer::DoMessage() { Output(FStatus->Message); }

void TLogConvertOutputer::DoEnd() {
  std::string text = IntToStr(FStatus->ConvertedRows) + " records" +
                     "    Elapsed: " + FormatElapsed(FStatus->ElapsedMs());
  if (FStatus->ErrorCount > 0)
    text += ".  " + IntToStr(FStatus->ErrorCount) + " rows can not convert.";
  if (FStatus->UnmatchedRows > 0)
    text += ".  " + TConvertStatus::UnmatchedRowsText(FStatus->UnmatchedRows);
  if (FStatus->ValuesUnconverted > 0)
    text += ".  " + TConvertStatus::UnconvertedText(FStatus->ValuesUnconverted);
  // The item's lines go to the log in one append.
  std::vector<std::string> lines;
  // The descriptions go in only as a pair: with either one empty, neither is written.
  if (!FStatus->SourceDesc.empty() && !FStatus->DestDesc.empty()) {
    lines.push_back(FStatus->SourceDesc);
    lines.push_back(FStatus->DestDesc);
  }
  for (const std::string& line : FStatus->DateLines()) lines.push_back(line);
  lines.push_back(std::move(text));
  OutputLines(lines);
}
