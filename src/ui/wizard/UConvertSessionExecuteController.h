// Runs a session from the run step: a progress outputer bound to the run
// step's controls and an executor that reports to it. The run happens on
// the window thread; a message pump lets the windows repaint and Stop act
// while it goes on.
#pragma once

#include <memory>
#include <vector>

#include "UDataConvertController.h"

class TConvertSession;
class TConvertSessionExecutor;
class TLabelTextControl;
class TMemoMessageList;
class TProgressBarWidget;
class TProgressConvertOutputer;
class TUniConnection;

class TConvertSessionExecuteController : public TDataConvertController {
 public:
  TConvertSessionExecuteController();
  ~TConvertSessionExecuteController() override;

  // The session the run step runs (not owned).
  void SetSession(TConvertSession* session);
  // Binds the outputer to the run step's controls.
  void CreateView() override;

  // Makes sure both connections are alive (nothing runs otherwise), gives
  // the outputer the session's log file, clears it, outputs
  // "Converting..." and runs the executor. Answers whether every item
  // succeeded.
  bool Execute();
  // Asks the executor to stop and both connections to end the statement
  // that runs; the run ends after its current record or statement, and the
  // target keeps what the run then reports as copied.
  void Stop();
  bool Running() const { return FRunning; }

  TConvertSessionExecutor& Executor() const { return *FExecutor; }
  TProgressConvertOutputer& Outputer() const { return *FOutputer; }

 private:
  // The connections of both sides (one when they are the same).
  std::vector<TUniConnection*> Connections() const;
  // The run is over: stop requests end with it.
  void EndRun();

  TConvertSession* FSession = nullptr;
  bool FRunning = false;
  std::unique_ptr<TProgressConvertOutputer> FOutputer;
  std::unique_ptr<TConvertSessionExecutor> FExecutor;
  std::unique_ptr<TProgressBarWidget> FBar;
  std::unique_ptr<TLabelTextControl> FMessage;
  std::unique_ptr<TMemoMessageList> FMemo;
  std::unique_ptr<TLabelTextControl> FPercent;
  std::unique_ptr<TLabelTextControl> FNotify;
};
