/*
 * Turns a finished verify outcome into text: Summary gives one line, Describe one line per kept
 * difference, and Lines joins them with a count of the differences not kept and the verify file.
 * An item not verified gives no text.
 */
#include "UVerifyOutcome.h"

#include "UStrUtils.h"

std::string TVerifyOutcome::Summary() const {
  if (!Done) return std::string();
  if (Equal()) {
    std::string s = "Verified: " + IntToStr(Rows) + " rows equal";
    if (!NotCompared.empty()) s += " (counts only: " + NotCompared + ")";
    if (Deleted >= 0) s += ", " + IntToStr(Deleted) + " deleted as gone from the source";
    return s;
  }
  std::string s = "Verify: ";
  if (Differences > 0)
    s += IntToStr(Differences) + (Differences == 1 ? " differing value" : " differing values") +
         " in " + IntToStr(Rows) + " rows compared";
  // The "; " separator comes only after a differences part, so a count problem alone follows
  // "Verify: " directly.
  if (!CountProblem.empty()) s += (Differences > 0 ? "; " : "") + CountProblem;
  return s;
}

std::string TVerifyOutcome::Describe(const TVerifyDifference& d) {
  std::string s = "  " + d.RowKey + ", column " + d.Column + ": sent " + d.SentValue + " (" +
                  d.SentClass + "), stored " + d.StoredValue + " (" + d.StoredClass + ")";
  if (!d.Cause.empty()) s += ", likely cause: " + d.Cause;
  return s;
}

std::vector<std::string> TVerifyOutcome::Lines() const {
  std::vector<std::string> lines;
  if (!Done) return lines;
  lines.push_back(Summary());
  for (const TVerifyDifference& d : First) lines.push_back(Describe(d));
  // With 25 differences and 20 kept in First, this adds "  ... and 5 more".
  if (Differences > TRowCount(First.size()))
    lines.push_back("  ... and " + IntToStr(Differences - TRowCount(First.size())) + " more");
  if (!File.empty()) lines.push_back("Please see the Verify File: " + File + ".");
  return lines;
}
