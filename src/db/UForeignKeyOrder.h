// The order in which a copy fills a set of tables so that a target that
// enforces foreign keys takes every row: a table after the tables of the
// set that its foreign keys refer to. The references are read from the
// databases ("pragma foreign_key_list"); the order is worked out apart, so
// that a caller may join the references of both sides of a copy.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TUniConnection;

class TForeignKeyOrder {
 public:
  // A set of count tables, numbered from 0, with no reference yet.
  explicit TForeignKeyOrder(size_t count) : FParents(count) {}

  // For each table i of the set, named names[i] in connection: the tables
  // of the set that its foreign keys refer to, compared by name without
  // regard to case. A table that refers to itself, and a name that
  // connection does not hold, add nothing. names has one entry per table.
  void AddReferences(TUniConnection& connection, const std::vector<std::string>& names);
  // Table child refers to table parent (itself: nothing).
  void AddReference(size_t child, size_t parent);

  // Every table once: each after the tables it refers to where such an
  // order exists, otherwise in the order the set gives. A table waits for
  // nothing else: the first table that can come, comes; where a cycle
  // leaves none, the first table not yet placed comes. A set without
  // references keeps its order.
  std::vector<size_t> Order() const;

  // The names in that order, their references read from connection.
  static std::vector<std::string> Sort(TUniConnection& connection,
                                       const std::vector<std::string>& names);

 private:
  std::vector<std::vector<size_t>> FParents;
};
