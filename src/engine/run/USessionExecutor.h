// The base of what runs a session: the session to run and the outputer
// that receives its messages (neither owned).
#pragma once

#include "UObject.h"

class TOutputer;
class TTaskSession;

class TSessionExecutor : public TObject {
 public:
  virtual void SetSession(TTaskSession* session) { FSession = session; }
  // True when the whole session ran and every item succeeded.
  virtual bool Execute() = 0;
  // Asks a running Execute to end after the current record.
  virtual void Stop() = 0;
  void SetOutputer(TOutputer* outputer) { FOutputer = outputer; }

  TTaskSession* Session() const { return FSession; }
  TOutputer* Outputer() const { return FOutputer; }

 protected:
  TTaskSession* FSession = nullptr;
  TOutputer* FOutputer = nullptr;
};
