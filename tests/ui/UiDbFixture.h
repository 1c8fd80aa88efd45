// SQLite files for the window tests: a connection on a fresh file in a
// temporary folder, and an executor that runs SQL text on it.
#pragma once

#include <memory>
#include <string>

#include "TestSupport.h"
#include "USqlExecutor.h"
#include "UUniConnection.h"
#include "UUniScript.h"

namespace tabulo::test {

inline std::unique_ptr<TUniConnection> OpenSqlite(const std::string& path) {
  auto c = std::make_unique<TUniConnection>();
  c->SetProviderName("SQLite");
  c->SetDatabase(path);
  c->SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c->Connect();
  return c;
}

// Runs SQL text through the data-access layer's script runner.
class TScriptExecutor : public TSqlExecutor {
 public:
  explicit TScriptExecutor(TUniConnection* c) : Script_(c) {}
  bool Execute(const std::string& text) override {
    Script_.SetSQL(text);
    Script_.Execute();
    return true;
  }

 private:
  TUniScript Script_;
};

}  // namespace tabulo::test
