// The plan of a copy as the command line prints it: per item one line of
// rows, a table of the columns (census of storage classes, notation, what
// the rules rewrite, turn to NULL and reject), the examples, and the first
// rejected rows with their reasons.
#pragma once

#include <string>

class TCopyPlan;

class TCmdLinePlanText {
 public:
  // The text of one item's plan; name names the item. Ends in a line break.
  static std::string Text(const std::string& name, const TCopyPlan& plan);
};
