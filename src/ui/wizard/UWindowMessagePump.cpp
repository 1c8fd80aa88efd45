#include "UWindowMessagePump.h"

#include <sqlite3.h>
#include <QCoreApplication>

#include "UAppHooks.h"

TWindowMessagePump::TWindowMessagePump()
    : FLast(std::chrono::steady_clock::now()), FPrevious(TAppHooks::GetProcessMessages()) {
  TAppHooks::SetProcessMessages([this] { Pump(); });
}

TWindowMessagePump::~TWindowMessagePump() {
  for (sqlite3* connection : FWatched) sqlite3_progress_handler(connection, 0, nullptr, nullptr);
  TAppHooks::SetProcessMessages(std::move(FPrevious));
}

void TWindowMessagePump::Watch(sqlite3* connection) {
  if (!connection) return;
  // Every 1000 virtual machine steps: a few microseconds of work.
  sqlite3_progress_handler(
      connection, 1000,
      [](void* pump) {
        static_cast<TWindowMessagePump*>(pump)->Pump();
        return 0;
      },
      this);
  FWatched.push_back(connection);
}

void TWindowMessagePump::Pump() {
  const auto now = std::chrono::steady_clock::now();
  if (now - FLast < kInterval) return;
  ++FPumps;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  FLast = std::chrono::steady_clock::now();
}
