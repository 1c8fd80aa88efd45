// One row of a table map: whether it takes part in the run, the source
// table and the destination table (or "To Be Created").
#pragma once

#include <string>

struct TItemMapItem {
  bool Selected = false;
  std::string SourceName;
  std::string DestName;

  bool operator==(const TItemMapItem&) const = default;
};
