// The message list of an execution screen: lines are appended, and the
// whole list can be emptied.
#pragma once

#include <string>

class TMessageListControl {
 public:
  virtual ~TMessageListControl() = default;
  virtual void AddLine(const std::string& line) = 0;
  virtual void Clear() = 0;
};
