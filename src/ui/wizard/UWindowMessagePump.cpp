#include "UWindowMessagePump.h"

#include <QCoreApplication>

#include "UAppHooks.h"
#include "UUniConnection.h"

TWindowMessagePump::TWindowMessagePump()
    : FLast(std::chrono::steady_clock::now()), FPrevious(TAppHooks::GetProcessMessages()) {
  TAppHooks::SetProcessMessages([this] { Pump(); });
}

TWindowMessagePump::~TWindowMessagePump() {
  for (TUniConnection* connection : FWatched) connection->SetProgressWatch(nullptr);
  TAppHooks::SetProcessMessages(std::move(FPrevious));
}

void TWindowMessagePump::Watch(TUniConnection& connection) {
  if (!connection.Connected()) return;
  // Every TUniConnection::kWatchSteps virtual machine steps: a few
  // microseconds of work.
  connection.SetProgressWatch([this] { Pump(); });
  FWatched.push_back(&connection);
  // The windows handle their events from inside the connection's
  // statements now: nothing they run may read from it.
  FHolds.push_back(std::make_unique<TUniConnection::THold>(connection));
}

void TWindowMessagePump::Pump() {
  const auto now = std::chrono::steady_clock::now();
  if (now - FLast < kInterval) return;
  ++FPumps;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  FLast = std::chrono::steady_clock::now();
}
