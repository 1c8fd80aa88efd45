/*
 * Formats one copy plan as text. The text has a line of row counts, a padded table with one row
 * per column, the examples, and the first rejected rows. Table measures cells in UTF-8 characters,
 * so non-ASCII names still line up. Formats joins the notation counts of one column.
 */
#include "UCmdLinePlanText.h"

#include <algorithm>
#include <vector>

#include "UCopyPlan.h"
#include "UDBFunctions.h"
#include "UStrUtils.h"

namespace {

// Cells padded to their column's widest, two blanks apart.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  // The widths grow as longer rows appear, so rows of different lengths are accepted.
  std::vector<size_t> widths;
  for (const auto& row : rows)
    for (size_t i = 0; i < row.size(); ++i) {
      if (widths.size() <= i) widths.push_back(0);
      widths[i] = std::max(widths[i], Utf8Length(row[i]));
    }
  std::string text;
  for (const auto& row : rows) {
    std::string line = "  ";
    for (size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The last cell gets no padding, so lines carry no trailing blanks. A 6-wide column holding
      // "id" gets 6-2+2 = 6 blanks.
      if (i + 1 < row.size()) line += std::string(widths[i] - Utf8Length(row[i]) + 2, ' ');
    }
    text += line + "\n";
  }
  return text;
}

std::string Formats(const TColumnPlan& c) {
  std::string text;
  for (const auto& [name, count] : c.Formats)
    text += (text.empty() ? "" : ", ") + name + " (" + IntToStr(count) + ")";
  // A column with no notation shows "-".
  return text.empty() ? "-" : text;
}

}  // namespace

std::string TCmdLinePlanText::Text(const std::string& name, const TCopyPlan& plan) {
  std::string text = "Plan of " + name + ": ";
  if (!plan.Done()) text += "did not reach its end; counts so far: ";
  text += IntToStr(plan.Rows) + " rows to copy, " + IntToStr(plan.RowsRejected) + " rejected";
  // The new/updated split appears only when an update or unmatched count is nonzero. A plain
  // insert run leaves it out.
  if (plan.RowsUpdate > 0 || plan.RowsUnmatched > 0)
    text += " (" + IntToStr(plan.RowsInsert) + " new, " + IntToStr(plan.RowsUpdate) +
            " updated, " + IntToStr(plan.RowsUnmatched) + " matching nothing)";
  text += "\n";
  std::vector<std::vector<std::string>> rows = {{"column", "integer", "real", "text", "blob",
                                                 "null", "format", "converted", "to NULL",
                                                 "rejected"}};
  // Classes is read as 1, 2, 3, 4, then 0, to match the header's integer, real, text, blob and
  // null columns.
  for (const TColumnPlan& c : plan.Columns)
    rows.push_back({c.Name, IntToStr(c.Classes[1]), IntToStr(c.Classes[2]),
                    IntToStr(c.Classes[3]), IntToStr(c.Classes[4]), IntToStr(c.Classes[0]),
                    Formats(c), IntToStr(c.Converted), IntToStr(c.ToNull), IntToStr(c.Rejected)});
  text += Table(rows);
  bool examples = false;
  for (const TColumnPlan& c : plan.Columns)
    for (const TPlanExample& e : c.Examples) {
      // The heading is written once, before the first example. It is absent when no column has
      // examples.
      if (!examples) text += "  Examples:\n";
      examples = true;
      text += "    " + c.Name + ": \"" + e.From + "\" -> " + e.To + "\n";
    }
  if (!plan.RejectedRows.empty()) {
    // RejectedRows holds only the first rows, so this may read "first 10 of 250".
    text += "  Rejected rows (first " + IntToStr(int64_t(plan.RejectedRows.size())) + " of " +
            IntToStr(plan.RowsRejected) + "):\n";
    for (const TPlanRejectedRow& r : plan.RejectedRows)
      text += "    " + r.Reason + (r.Line.empty() ? "" : ": " + r.Line) + "\n";
  }
  return text;
}
