// Keeps the windows responsive while a copy runs on the window thread: for
// its lifetime the application's message hook lets the window system
// handle pending events (repaint, the Stop button), at most once per
// interval rather than on every row, so that pumping costs the copy next
// to nothing. The previous hook comes back at destruction.
//
// A single long statement (a query's first row, counting its rows, a batch
// copied inside SQLite) calls no hook: Watch lets the pump run from the
// connection's progress watch as well while the statement works, and a
// Stop taken then can end that statement (TUniConnection::RequestStop).
// Nothing that runs then may use that connection (Watch holds it, see
// TUniConnection::THold); during a run the windows only repaint and take
// Stop.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "UAppHooks.h"
#include "UUniConnection.h"

class TWindowMessagePump {
 public:
  static constexpr std::chrono::milliseconds kInterval{40};

  TWindowMessagePump();
  ~TWindowMessagePump();
  TWindowMessagePump(const TWindowMessagePump&) = delete;
  TWindowMessagePump& operator=(const TWindowMessagePump&) = delete;

  // Handles pending events when the interval has passed since the last
  // time; cheap otherwise.
  void Pump();
  // Pumps also while a statement of the connection runs, until
  // destruction.
  void Watch(TUniConnection& connection);
  // How many times events were handled.
  long long Pumps() const { return FPumps; }

 private:
  std::chrono::steady_clock::time_point FLast;
  long long FPumps = 0;
  TAppHooks::TProcessMessages FPrevious;
  std::vector<TUniConnection*> FWatched;
  std::vector<std::unique_ptr<TUniConnection::THold>> FHolds;
};
