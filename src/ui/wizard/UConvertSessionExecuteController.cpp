/*
 * Runs a session on the window thread. The constructor ties the executor to the outputer, and
 * SetSession gives the session to the executor. CreateView wraps the run step's controls in
 * adapters that the outputer writes to. Execute connects both sides, sets the log, and runs the
 * executor while a message pump watches the connections. EndRun clears the stop requests whether
 * the run returns or throws. Stop reaches the executor and the connections only while FRunning is
 * set.
 */
#include "UConvertSessionExecuteController.h"

#include "UConvertExecuteUIPackage.h"
#include "UConvertMiscOptions.h"
#include "UConvertMiscView.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "ULabelTextControl.h"
#include "UMemoMessageList.h"
#include "UProgressBarWidget.h"
#include "UProgressConvertOutputer.h"
#include "UUniConnection.h"
#include "UWindowMessagePump.h"

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FOutputer(std::make_unique<TProgressConvertOutputer>()),
      FExecutor(std::make_unique<TConvertSessionExecutor>()) {
  FExecutor->SetOutputer(FOutputer.get());
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
  FSession = session;
  FExecutor->SetSession(session);
}

void TConvertSessionExecuteController::CreateView() {
  auto& p = PackageAs<TConvertExecuteUIPackage>();
  // The adapters are owned here, so they live as long as the controller that the outputer is bound
  // through.
  FBar = std::make_unique<TProgressBarWidget>(p.pbConvert);
  FMessage = std::make_unique<TLabelTextControl>(p.lblMessage);
  FMemo = std::make_unique<TMemoMessageList>(p.memOutput);
  FPercent = std::make_unique<TLabelTextControl>(p.lblPercent);
  FNotify = std::make_unique<TLabelTextControl>(p.lblNotify);
  FOutputer->Bind(FBar.get(), FMessage.get(), FMemo.get(), FPercent.get(), FNotify.get());
}

bool TConvertSessionExecuteController::Execute() {
  // With no session, or with a run already going (reachable through the message pump), the call
  // returns false before any output.
  if (!FSession || FRunning) return false;
  for (TDBObjectFactory* db : {SourceDBObjectFactory, TargetDBObjectFactory})
    if (db && !db->GetDBLogon().EnsureConnected()) return false;
  // Without a log file of the session's own, today's log of the user.
  const std::string& chosen = FSession->MiscOptions().LogFile;
  FOutputer->SetLogFile(chosen.empty() ? TConvertMiscView::DefaultLogFileName() : chosen);
  FOutputer->Clear();
  FOutputer->Output("Converting...");
  FRunning = true;
  bool succeeded = false;
  try {
    // The pump exists only while the executor runs and ends with the try block.
    TWindowMessagePump pump;
    for (TUniConnection* connection : Connections()) pump.Watch(*connection);
    succeeded = FExecutor->Execute();
  } catch (...) {
    // FRunning and the stop requests are cleared before the rethrow, so a later Execute can start.
    EndRun();
    throw;
  }
  EndRun();
  return succeeded;
}

std::vector<TUniConnection*> TConvertSessionExecuteController::Connections() const {
  std::vector<TUniConnection*> connections;
  for (TDBObjectFactory* db : {SourceDBObjectFactory, TargetDBObjectFactory})
    if (db) connections.push_back(&db->GetConnection());
  return connections;
}

void TConvertSessionExecuteController::EndRun() {
  FRunning = false;
  for (TUniConnection* connection : Connections()) connection->ClearStopRequest();
}

void TConvertSessionExecuteController::Stop() {
  if (!FRunning) return;
  FExecutor->Stop();
  // The statement running now (a query's first row, a count, a copy inside
  // SQLite, the verify) ends at its next progress check.
  for (TUniConnection* connection : Connections()) connection->RequestStop();
}
