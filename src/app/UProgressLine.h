// The live progress line of a command-line item on a terminal: rows copied
// of the total, percent, elapsed and remaining time, redrawn in place. Pure
// text: whoever owns the terminal decides when to draw it.
#pragma once

#include <cstdint>
#include <string>

class TProgressLine {
 public:
  // "<name>: 1200 / 5000 rows  24%  Elapsed: 00:00:03  Remaining: 00:00:09".
  // An unknown total (below 0) gives "<name>: 1200 rows  Elapsed: ..." and
  // no percent or remaining time; a total of 0 shows 100%.
  static std::string Render(const std::string& name, int64_t rows, int64_t total,
                            int64_t elapsedMs);
  // The line that replaces the progress line at the item's end:
  // "<name>: 5000 rows copied, 3 rejected, 2 matched nothing  Elapsed:
  // 00:00:04" (", 3 rejected" only with rejected rows, ", 2 matched
  // nothing" only with rows an update found no row for).
  static std::string Summary(const std::string& name, int64_t rows, int64_t rejected,
                             int64_t elapsedMs, int64_t unmatched = 0);
  // Carriage return, the text, and an erase to the end of the line, so that
  // a shorter line leaves nothing of a longer one behind.
  static std::string Redraw(const std::string& text);
  // True when a new line is worth drawing: the percent changed, or at
  // least every 1000 rows for an unknown total.
  static bool ShouldRedraw(int64_t lastRows, int64_t rows, int64_t total);
};
