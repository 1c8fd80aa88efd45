// Keeps the windows responsive while a copy runs on the window thread: for
// its lifetime the application's message hook lets the window system
// handle pending events (repaint, the Stop button), at most once per
// interval rather than on every row, so that pumping costs the copy next
// to nothing. The previous hook comes back at destruction.
#pragma once

#include <chrono>

#include "UAppHooks.h"

class TWindowMessagePump {
 public:
  static constexpr std::chrono::milliseconds kInterval{20};

  TWindowMessagePump();
  ~TWindowMessagePump();
  TWindowMessagePump(const TWindowMessagePump&) = delete;
  TWindowMessagePump& operator=(const TWindowMessagePump&) = delete;

  // Handles pending events when the interval has passed since the last
  // time; cheap otherwise.
  void Pump();
  // How many times events were handled.
  long long Pumps() const { return FPumps; }

 private:
  std::chrono::steady_clock::time_point FLast;
  long long FPumps = 0;
  TAppHooks::TProcessMessages FPrevious;
};
