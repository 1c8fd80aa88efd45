// An outputer that also follows the record loop of each item through the
// five events of its convert status.
#pragma once

#include "UOutputer.h"

class TConvertStatus;

class TConvertOutputer : public TOutputer {
 public:
  // The status of the record loop (not owned); Attach then binds its
  // events to this outputer.
  void SetStatus(TConvertStatus* status) { FStatus = status; }
  TConvertStatus* Status() const { return FStatus; }

  // Binds OnStart, OnEnd, OnError, OnMessage and OnProgress of the status
  // to DoStart, DoEnd, DoError, DoMessage and DoProgress; without a status
  // it does nothing.
  // The executor unbinds them again when its run ends.
  void Attach() override;

  virtual void DoError() = 0;
  virtual void DoMessage() = 0;
  virtual void DoStart() = 0;
  virtual void DoEnd() = 0;
  virtual void DoProgress() = 0;

 protected:
  TConvertStatus* FStatus = nullptr;
};
