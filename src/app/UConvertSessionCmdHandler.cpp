#include "UConvertSessionCmdHandler.h"

#include <memory>

#include "UCmdLineConvertOutputer.h"
#include "UConvertOutputer.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "URttiUtil.h"
#include "USessionObjectFactory.h"
#include "UTaskSession.h"

TConvertRunResult TConvertSessionCmdHandler::Run(const std::string& sessionFile,
                                                 const std::string& logFile) {
  FFirstFailure.clear();
  std::unique_ptr<TTaskSession> session = FFactory->CreateSessionFromFile(sessionFile);
  TRttiUtil::CheckedCast<TConvertSession>(session.get());
  std::unique_ptr<TOutputer> logOutputer = FFactory->CreateOutputer(sessionFile, logFile);
  TCmdLineConvertOutputer outputer(TRttiUtil::CheckedCast<TConvertOutputer>(logOutputer.get()),
                                   FProgress);
  std::unique_ptr<TSessionExecutor> executor = FFactory->CreateSessionExecutor();
  auto* convertExecutor = TRttiUtil::CheckedCast<TConvertSessionExecutor>(executor.get());
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer);
  executor->Execute();
  FFirstFailure = outputer.FirstFailure();
  TConvertRunResult result = convertExecutor->LastResult();
  // The executor is freed before the session it runs.
  executor.reset();
  return result;
}
