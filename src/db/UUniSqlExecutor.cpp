/*
 * Runs a text of several statements through a script component bound to the executor's connection.
 * The script's error hook marks the run failed and throws the database's message. After each run,
 * the connection is passed to ReconnectIfNeeded.
 */
#include "UUniSqlExecutor.h"

#include "UDBFunctions.h"
#include "UException.h"
#include "ULog.h"
#include "UUniConnection.h"

TUniSqlExecutor::TUniSqlExecutor() : FScript(std::make_unique<TUniScript>()) {
  // The hook captures this; FScript is owned by the executor and destroyed with it, so the hook
  // does not outlive the object it calls.
  FScript->OnError = [this](const std::string& statement, const std::string& message,
                            TErrorAction& action) { OnScriptError(statement, message, action); };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

void TUniSqlExecutor::SetConnection(TUniConnection* connection) { FConnection = connection; }

bool TUniSqlExecutor::Execute(const std::string& text) {
  TLogger& log = TLog::GlobalLogger();
  if (log.IsEnabled(llDebug)) log.Debug(text);
  // The flag is set to true before every run because only the error hook changes it, and only to
  // false; otherwise one failure would stick to later runs.
  FSucceeded = true;
  FScript->SetConnection(FConnection);
  FScript->SetSQL(text);
  FScript->Execute();
  if (FConnection) ReconnectIfNeeded(*FConnection);
  return FSucceeded;
}

// Stops at the first failing statement and raises its message, so callers
// see the database's own text.
void TUniSqlExecutor::OnScriptError(const std::string& /*statement*/, const std::string& message,
                                    TErrorAction& action) {
  action = TErrorAction::eaAbort;
  FSucceeded = false;
  throw Exception(message);
}
