#include "UWindowMessagePump.h"

#include <QCoreApplication>

#include "UAppHooks.h"

TWindowMessagePump::TWindowMessagePump()
    : FLast(std::chrono::steady_clock::now()), FPrevious(TAppHooks::GetProcessMessages()) {
  TAppHooks::SetProcessMessages([this] { Pump(); });
}

TWindowMessagePump::~TWindowMessagePump() { TAppHooks::SetProcessMessages(std::move(FPrevious)); }

void TWindowMessagePump::Pump() {
  const auto now = std::chrono::steady_clock::now();
  if (now - FLast < kInterval) return;
  ++FPumps;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  FLast = std::chrono::steady_clock::now();
}
