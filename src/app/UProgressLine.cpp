/*
 * Builds the text of the progress and summary lines and decides when a redraw is due. Percent is
 * shared by Render and ShouldRedraw, so the percent on screen and the redraw test always agree.
 */
#include "UProgressLine.h"

#include <algorithm>

#include "UDBFunctions.h"
#include "UStrUtils.h"

namespace {

// Integer percent, rounded down and capped at 100, and a non-positive total counts as done; for
// 1200 of 5000 rows, 120000 / 5000 gives 24.
int64_t Percent(int64_t rows, int64_t total) {
  if (total <= 0) return 100;
  if (rows >= total) return 100;
  return rows * 100 / total;
}

}  // namespace

std::string TProgressLine::Render(const std::string& name, int64_t rows, int64_t total,
                                  int64_t elapsedMs) {
  std::string text = name + ": " + IntToStr(rows);
  if (total < 0) return text + " rows  Elapsed: " + FormatElapsed(elapsedMs);
  text += " / " + IntToStr(total) + " rows  " + IntToStr(Percent(rows, total)) + "%";
  text += "  Elapsed: " + FormatElapsed(elapsedMs);
  // A negative estimate is shown as zero time remaining.
  text += "  Remaining: " +
          FormatElapsed(std::max<int64_t>(0, EstimateRemaining(rows, total, elapsedMs)));
  return text;
}

std::string TProgressLine::Summary(const std::string& name, int64_t rows, int64_t rejected,
                                   int64_t elapsedMs, int64_t unmatched) {
  std::string text = name + ": " + IntToStr(rows) + " rows copied";
  if (rejected > 0) text += ", " + IntToStr(rejected) + " rejected";
  if (unmatched > 0) text += ", " + IntToStr(unmatched) + " matched nothing";
  return text + "  Elapsed: " + FormatElapsed(elapsedMs);
}

std::string TProgressLine::Redraw(const std::string& text) { return "\r" + text + "\x1b[K"; }

bool TProgressLine::ShouldRedraw(int64_t lastRows, int64_t rows, int64_t total) {
  if (rows == lastRows) return false;
  // Without a usable total, a redraw is due when the count crosses into a new thousand: 999 to
  // 1000 redraws, but 1000 to 1999 does not.
  if (total <= 0) return rows / 1000 != lastRows / 1000;
  return Percent(rows, total) != Percent(lastRows, total);
}
