// The SQL executor over the data-access script component: runs a text of
// several statements on one connection.
#pragma once

#include <memory>
#include <string>

#include "USqlExecutor.h"
#include "UUniScript.h"

class TUniConnection;

// Statements run in order, each on its own: the executor opens no
// transaction, so when one fails the statements before it keep their
// effect and the ones after it do not run. The failing statement's database
// message is raised as an Exception.
class TUniSqlExecutor : public TSqlExecutor {
 public:
  TUniSqlExecutor();
  ~TUniSqlExecutor() override;

  // Binds the executor to a connection (not owned); nothing is opened.
  void SetConnection(TUniConnection* connection);
  TUniConnection* GetConnection() const { return FConnection; }

  // Logs the text at debug level and runs it; true when the whole text ran.
  bool Execute(const std::string& text) override;

 private:
  void OnScriptError(const std::string& statement, const std::string& message,
                     TErrorAction& action);

  std::unique_ptr<TUniScript> FScript;
  TUniConnection* FConnection = nullptr;
  bool FSucceeded = false;
};
