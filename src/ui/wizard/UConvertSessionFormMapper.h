// Loads, saves and checks all controllers of a session's windows at once,
// in the order in which they were added.
#pragma once

#include <vector>

class TDataConvertController;

class TConvertSessionFormMapper {
 public:
  // Not owned.
  void Add(TDataConvertController* controller) { FControllers.push_back(controller); }
  // LoadSessionOptions of each.
  void LoadToControls();
  // SaveSessionOptions of each.
  void SaveFromControls();
  // CheckInput of each; false at the first that refuses.
  bool CheckControls();
  const std::vector<TDataConvertController*>& Controllers() const { return FControllers; }

 private:
  std::vector<TDataConvertController*> FControllers;
};
