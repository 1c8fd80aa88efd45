// What the verify after a copy found for one item: the rows compared, the
// values that differ (the first ones in full), and whether the target
// table changed by the rows stored.
#pragma once

#include <string>
#include <vector>

#include "URowCount.h"

// One value the target holds otherwise than it was sent. A row the target
// no longer holds has Column "(row)" and StoredValue "(missing)".
struct TVerifyDifference {
  std::string RowKey;
  std::string Column;
  std::string SentValue;
  std::string SentClass;
  std::string StoredValue;
  std::string StoredClass;
  // "column affinity", "a trigger", "a default", "a conflict clause", or
  // empty when it cannot be told.
  std::string Cause;
};

class TVerifyOutcome {
 public:
  // Differences kept in full; the rest are counted (and written to the
  // verify file).
  static constexpr size_t kShown = 20;

  // The item was verified (Verify on, and its rows reached the check).
  bool Done = false;
  // Rows whose values were compared, and the values that differ.
  TRowCount Rows = 0;
  TRowCount Differences = 0;
  std::vector<TVerifyDifference> First;
  // Why the counts do not agree; empty when they do.
  std::string CountProblem;
  // Why the content could not be compared (no key to find the rows by);
  // the counts were checked all the same.
  std::string NotCompared;
  // The verify file, when differences were written to it.
  std::string File;
  // Rows deleted as gone from the source, checked by count (CountProblem
  // says when the count differs); -1 when the item deletes none.
  TRowCount Deleted = -1;

  bool Equal() const { return Done && Differences == 0 && CountProblem.empty(); }
  // "Verified: N rows equal", or what differs in one line.
  std::string Summary() const;
  // The summary, then one line per difference kept, the count problem and
  // the verify file.
  std::vector<std::string> Lines() const;
  // One difference as a line: key, column, sent and stored value with
  // their classes, and the cause.
  static std::string Describe(const TVerifyDifference& d);
};
