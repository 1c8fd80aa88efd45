/*
 * Loads one session file, applies the command line's overrides to its options, and runs it with an
 * executor. The outputer wraps the session's log outputer and adds progress lines and report
 * events. When a report is set it also gets the executor's per-item results as its batch outputer,
 * so the report learns of each item through both channels.
 */
#include "UConvertSessionCmdHandler.h"

#include <memory>

#include "UCmdLineConvertOutputer.h"
#include "UCmdLineRunReport.h"
#include "UConvertMiscOptions.h"
#include "UConvertOutputer.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UDestSetOptions.h"
#include "UNItemDestSetOptions.h"
#include "URttiUtil.h"
#include "USchemaContainOptions.h"
#include "USessionObjectFactory.h"
#include "UTableDestOptions.h"
#include "UTaskSession.h"

namespace {

// The load type of the session's items: one for a set of tables, else the
// destination table's.
std::string LoadTypeOf(const TConvertSession& session) {
  // A set of tables takes the load type from its batch options and a single destination from its
  // table options. Any other destination gives an empty load type.
  if (const auto* set = dynamic_cast<const TNItemDestSetOptions*>(&session.DestSetOptions()))
    if (auto* c = dynamic_cast<TSchemaContainOptions*>(&set->ContainOptions()))
      return c->BatchOptions().LoadType;
  const auto* dest =
      dynamic_cast<const TTableDestOptions*>(&session.DestSetOptions().DestOptions());
  return dest ? dest->LoadType() : std::string();
}

}  // namespace

TConvertRunResult TConvertSessionCmdHandler::Run(const std::string& sessionFile,
                                                 const std::string& logFile) {
  // Cleared first, so a Run that throws does not leave the previous run's failure message behind.
  FFirstFailure.clear();
  std::unique_ptr<TTaskSession> session = FFactory->CreateSessionFromFile(sessionFile);
  auto* loaded = TRttiUtil::CheckedCast<TConvertSession>(session.get());
  // Each override replaces the session file's own setting only when its setter was called before
  // this Run.
  if (FVerifySet && loaded) loaded->MiscOptions().Verify = FVerify;
  if (!FTypeMismatch.empty() && loaded) loaded->MiscOptions().TypeMismatch = FTypeMismatch;
  if (FRowsPerCommit != TConvertMiscOptions::kCommitBySetting && loaded)
    loaded->MiscOptions().RowsPerCommit = FRowsPerCommit;
  std::unique_ptr<TOutputer> logOutputer = FFactory->CreateOutputer(sessionFile, logFile);
  TCmdLineConvertOutputer outputer(TRttiUtil::CheckedCast<TConvertOutputer>(logOutputer.get()),
                                   FProgress, FReport);
  std::unique_ptr<TSessionExecutor> executor = FFactory->CreateSessionExecutor();
  auto* convertExecutor = TRttiUtil::CheckedCast<TConvertSessionExecutor>(executor.get());
  convertExecutor->SetPlanning(FPlanning);
  convertExecutor->OnPlanBegun = FPlanBegun;
  executor->SetSession(session.get());
  executor->SetOutputer(&outputer);
  // BeginSession comes before Execute, so each item the report opens carries this session's label,
  // its load type and its skip count. The skip count is 0 unless the rows select only a part.
  if (FReport) {
    auto& convertSession = static_cast<TConvertSession&>(*session);
    const TConvertRowsSelectOptions& rows = convertSession.RowsSelectOptions();
    FReport->BeginSession(FLabel, LoadTypeOf(convertSession),
                          rows.IsPart() ? rows.RowsToSkip() : 0);
    convertExecutor->SetBatchOutputer(FReport);
  }
  executor->Execute();
  // Read after Execute returns, while the stack outputer still exists.
  FFirstFailure = outputer.FirstFailure();
  // LastResult is read before the executor is reset below.
  TConvertRunResult result = convertExecutor->LastResult();
  // The executor is freed before the session it runs.
  executor.reset();
  return result;
}
