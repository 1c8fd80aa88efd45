// Makes a source database's views and triggers in a target that received
// copies of its tables: each with its own SQL, after the rows are in, so
// that no trigger fires while the rows are copied.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TUniConnection;

class TSchemaObjectCopier {
 public:
  struct TResult {
    // "view v" / "trigger t", in the order they were made.
    std::vector<std::string> Made;
    // "view v: " + why it was not made.
    std::vector<std::string> NotMade;
    // One line for the log, then one per object not made.
    std::vector<std::string> LogLines() const;
  };

  // copiedTables holds the source tables copied, each with its target
  // name. Views come first (in the order the source made them, so that a
  // view on a view follows it), then triggers. An object whose SQL names a
  // table or view of the source that the target does not have under the
  // same name (not copied, renamed, or a view not made) is not made; nor
  // is one whose statement the target refuses. Neither stops the others.
  // Nothing is raised for an object; a failure to read the source's list
  // raises.
  static TResult Copy(TUniConnection& source, TUniConnection& target,
                      const std::vector<std::pair<std::string, std::string>>& copiedTables);

  // The names an SQL text mentions: bare words and quoted names ("x", [x],
  // `x`), not string literals or comments. Exposed for its test.
  static std::vector<std::string> Names(const std::string& sql);
};
