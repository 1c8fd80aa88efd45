/*
 * Gathers a dry run's findings for one item. Begin resets the plan to the item's columns and
 * target fields. The record loop then reports each value through Value, ValueRejected or
 * ValueRefused, which count storage classes, notations and outcomes per column. These calls keep
 * at most kExamples examples per column and kind through Example. RowRejected counts rejected rows
 * and keeps the first kRejectedRows of them. ColumnNamedIn and ReasonOf turn failure messages into
 * a column index and a one-line reason.
 */
#include "UCopyPlan.h"

#include <algorithm>

#include "UStrUtils.h"
#include "UUniParam.h"

namespace {

// These are indexes into a column's entry of FExampleCounts, one counter per kind of example.
enum { kConverted = 0, kToNull = 1, kRejected = 2 };

// The bound value as text: numbers by the readers' rendering rules.
std::string BoundText(const TUniParam& p) {
  char buf[kNumberTextSize];
  switch (p.StorageClass()) {
    case TStorageClass::Null:
      return "NULL";
    case TStorageClass::Integer:
      // WriteNumberText returns the length written into buf. Numbers are rendered as the readers
      // render them, so an unchanged number compares equal to its source text in Value.
      return std::string(buf, WriteNumberText(buf, p.Int64()));
    case TStorageClass::Float:
      return std::string(buf, WriteNumberText(buf, p.Double()));
    case TStorageClass::Text:
    case TStorageClass::Blob:
      break;
  }
  // Text and blob values give their bytes unchanged.
  return std::string(p.Bytes());
}

// A value as an example shows it: a blob by its size, texts cut at 60
// characters.
std::string Shown(std::string_view text, TStorageClass c) {
  if (c == TStorageClass::Blob) return "(blob, " + IntToStr(int64_t(text.size())) + " bytes)";
  if (c == TStorageClass::Null) return "NULL";
  // Longer texts keep 57 characters plus "...", so no shown text exceeds 60 characters.
  if (text.size() <= 60) return std::string(text);
  return std::string(text.substr(0, 57)) + "...";
}

}  // namespace

std::string TColumnPlan::Format() const {
  // max_element returns the first of equal maxima, so on a tie the notation met first wins.
  const auto best = std::max_element(Formats.begin(), Formats.end(), [](const auto& a,
                                                                         const auto& b) {
    return a.second < b.second;
  });
  return best == Formats.end() ? std::string() : best->first;
}

TRowCount TColumnPlan::Values() const {
  TRowCount n = 0;
  for (TRowCount c : Classes) n += c;
  return n;
}

void TCopyPlan::Begin(const std::vector<std::string>& columns,
                      std::vector<std::string> targetFields) {
  *this = TCopyPlan();
  Columns.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) Columns[i].Name = columns[i];
  // Three counters per column: converted, to NULL and rejected, indexed by the enum above.
  FExampleCounts.assign(columns.size(), {0, 0, 0});
  FTargetFields = std::move(targetFields);
}

void TCopyPlan::Example(TColumnPlan& column, int kind, std::string_view from, std::string to) {
  // The column's index comes from its address, so column must be an element of Columns.
  int& taken = FExampleCounts[size_t(&column - Columns.data())][size_t(kind)];
  if (taken >= kExamples) return;
  ++taken;
  column.Examples.push_back({std::string(from), std::move(to)});
}

void TCopyPlan::Value(int c, std::string_view sourceText, TStorageClass sourceClass,
                      const TUniParam& bound, std::string_view format) {
  if (c < 0 || size_t(c) >= Columns.size()) return;
  TColumnPlan& column = Columns[size_t(c)];
  // Every value is counted by its source class, NULL included, before any other test.
  ++column.Classes[size_t(sourceClass)];
  if (!format.empty()) {
    // Notations are kept in the order first met, and each one is searched for linearly.
    auto it = std::find_if(column.Formats.begin(), column.Formats.end(),
                           [&](const auto& f) { return f.first == format; });
    if (it == column.Formats.end())
      column.Formats.emplace_back(std::string(format), 1);
    else
      ++it->second;
  }
  // A NULL source is neither converted nor turned to NULL, so it adds no example.
  if (sourceClass == TStorageClass::Null) return;
  if (bound.IsNull()) {
    ++column.ToNull;
    Example(column, kToNull, Shown(sourceText, sourceClass), "NULL");
    return;
  }
  const TStorageClass boundClass = bound.StorageClass();
  bool same = boundClass == sourceClass;
  // A change of class always counts as converted. Within the same class, texts and blobs compare
  // byte for byte, and numbers compare through their rendering: an integer that came as "42" and
  // was bound as 42 is the same.
  if (same && (boundClass == TStorageClass::Text || boundClass == TStorageClass::Blob))
    same = bound.Bytes() == sourceText;
  else if (same)
    same = BoundText(bound) == sourceText;
  if (same) return;
  ++column.Converted;
  // A number that came as a text says so: "1.5" becomes 1.5 (real).
  std::string to = Shown(BoundText(bound), boundClass);
  // The class word is appended only when the class changed, e.g. "1.5 (real)" for the text "1.5".
  if (boundClass != sourceClass) to += " (" + std::string(StorageClassWord(boundClass)) + ")";
  Example(column, kConverted, Shown(sourceText, sourceClass), std::move(to));
}

void TCopyPlan::ValueRejected(int c, std::string_view sourceText, TStorageClass sourceClass,
                              std::string_view reason) {
  if (c < 0 || size_t(c) >= Columns.size()) return;
  TColumnPlan& column = Columns[size_t(c)];
  // ValueRejected counts the value's class as Value does. ValueRefused leaves Classes alone and
  // counts only the rejection.
  ++column.Classes[size_t(sourceClass)];
  ++column.Rejected;
  Example(column, kRejected, Shown(sourceText, sourceClass), "rejected: " + ReasonOf(reason));
}

void TCopyPlan::ValueRefused(int c, std::string_view sourceText, std::string_view reason) {
  if (c < 0 || size_t(c) >= Columns.size()) return;
  TColumnPlan& column = Columns[size_t(c)];
  ++column.Rejected;
  Example(column, kRejected, Shown(sourceText, TStorageClass::Text),
          "rejected: " + ReasonOf(reason));
}

void TCopyPlan::RowRejected(std::string_view reason, std::string line) {
  ++RowsRejected;
  // Every rejected row is counted, but only the first kRejectedRows keep their reason and line.
  if (RejectedRows.size() >= size_t(kRejectedRows)) return;
  RejectedRows.push_back({ReasonOf(reason), std::move(line)});
}

int TCopyPlan::ColumnNamedIn(std::string_view reason) const {
  const size_t failed = reason.find("constraint failed: ");
  if (failed == std::string_view::npos) return -1;
  // 19 is the length of "constraint failed: ". Example: "UNIQUE constraint failed: t.a, t.b"
  // leaves "t.a, t.b"; "a" is tried first, then "b".
  std::string_view names = reason.substr(failed + 19);
  const size_t end = names.find_first_of("\r\n");
  // Anything after the first line break in the names is dropped.
  if (end != std::string_view::npos) names = names.substr(0, end);
  // "t.a, t.b" for a key of two columns: the first one found.
  while (!names.empty()) {
    size_t comma = names.find(", ");
    std::string_view name = names.substr(0, comma);
    // A "table.column" name is cut after its last dot; a name without a dot is used whole.
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
      name = name.substr(dot + 1);
    for (size_t i = 0; i < FTargetFields.size(); ++i)
      if (SameText(FTargetFields[i], name)) return int(i);
    if (comma == std::string_view::npos) break;
    names = names.substr(comma + 2);
  }
  return -1;
}

std::string TCopyPlan::ReasonOf(std::string_view message) {
  // The writer's failures read "statement CR LF reason", the binder's
  // "Set value to field F CR LF reason": the last line says why.
  std::string text(message);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  const size_t nl = text.find_last_of("\r\n");
  return Trim(nl == std::string::npos ? text : text.substr(nl + 1));
}
