// What a copy of one item would do, found by running every rule of the copy
// without keeping anything (TGridDataConverter::SetPlanning): the rows it
// would store and reject, and per column what becomes of the values.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UFieldTypes.h"
#include "URowCount.h"

class TUniParam;

// One value the rules rewrite, turn to NULL or reject: its source text and
// what it becomes ("NULL", or "rejected: " and the reason's first line).
struct TPlanExample {
  std::string From;
  std::string To;
};

// One column of the source as the copy would see it.
struct TColumnPlan {
  std::string Name;
  // Source values per storage class, in TStorageClass order (null,
  // integer, real, text, blob): what SQLite's typeof() tells of them.
  std::array<TRowCount, 5> Classes{};
  // Per date or number notation that read a value: how many it read, in
  // the order first met.
  std::vector<std::pair<std::string, TRowCount>> Formats;
  // Values stored other than they came (another storage class, another
  // text), values that become NULL, values that reject their row.
  TRowCount Converted = 0;
  TRowCount ToNull = 0;
  TRowCount Rejected = 0;
  // Up to kExamples of each of the three.
  std::vector<TPlanExample> Examples;

  // The notation that read most values; empty when none read any.
  std::string Format() const;
  TRowCount Values() const;
};

// A row the copy would reject, as the bad file would hold it.
struct TPlanRejectedRow {
  std::string Reason;
  std::string Line;
};

// The plan of one item. Rows: rows the copy would store; for an update or
// upsert split into Insert (new rows) and Update (rows changed), with
// Unmatched the update rows whose key names no row.
class TCopyPlan {
 public:
  static constexpr int kExamples = 5;
  static constexpr int kRejectedRows = 5;

  // Starts an item: the columns of its source and the target fields they
  // go to (same order), counters cleared.
  void Begin(const std::vector<std::string>& columns, std::vector<std::string> targetFields);
  bool Done() const { return FDone; }
  void SetDone(bool done) { FDone = done; }

  // A source value of column c and what the writer bound for it (format:
  // the notation that read it, empty when none did).
  void Value(int c, std::string_view sourceText, TStorageClass sourceClass,
             const TUniParam& bound, std::string_view format);
  // A source value of column c whose rule rejected the row.
  void ValueRejected(int c, std::string_view sourceText, TStorageClass sourceClass,
                     std::string_view reason);
  // A row the target refused (a constraint): column c (ColumnNamedIn the
  // reason) holds sourceText.
  void ValueRefused(int c, std::string_view sourceText, std::string_view reason);
  // A rejected row, its reason and its bad-file line (kept for the first
  // kRejectedRows).
  void RowRejected(std::string_view reason, std::string line);

  TRowCount Rows = 0;
  TRowCount RowsRejected = 0;
  TRowCount RowsInsert = 0;
  TRowCount RowsUpdate = 0;
  TRowCount RowsUnmatched = 0;
  std::vector<TColumnPlan> Columns;
  std::vector<TPlanRejectedRow> RejectedRows;

  // The column whose target field a constraint message names ("NOT NULL
  // constraint failed: t.b" names b), or -1.
  int ColumnNamedIn(std::string_view reason) const;
  // The first line of a failure's text that says why (the statement text
  // that the writer puts first is left out).
  static std::string ReasonOf(std::string_view message);

 private:
  void Example(TColumnPlan& column, int kind, std::string_view from, std::string to);
  // Per column, examples taken of each kind (converted, NULL, rejected).
  std::vector<std::array<int, 3>> FExampleCounts;
  std::vector<std::string> FTargetFields;
  bool FDone = false;
};
