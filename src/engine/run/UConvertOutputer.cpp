/*
 * Binds the convert status's five events to this outputer's five handlers, each forwarding with no
 * arguments.
 */
#include "UConvertOutputer.h"

#include "UConvertStatus.h"

void TConvertOutputer::Attach() {
  if (!FStatus) return;
  FStatus->OnStart = [this](TConvertStatus&) { DoStart(); };
  FStatus->OnEnd = [this](TConvertStatus&) { DoEnd(); };
  FStatus->OnError = [this](TConvertStatus&) { DoError(); };
  FStatus->OnMessage = [this](TConvertStatus&) { DoMessage(); };
  FStatus->OnProgress = [this](TConvertStatus&) { DoProgress(); };
}
