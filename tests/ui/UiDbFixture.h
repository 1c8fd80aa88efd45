// SQLite files for the window tests: a connection on a fresh file in a
// temporary folder, and the executor that runs SQL text on it.
#pragma once

#include <memory>
#include <string>

#include "TestSupport.h"
#include "UUniConnection.h"
#include "UUniSqlExecutor.h"

namespace tabulo::test {

inline std::unique_ptr<TUniConnection> OpenSqlite(const std::string& path) {
  auto c = std::make_unique<TUniConnection>();
  c->SetProviderName("SQLite");
  c->SetDatabase(path);
  c->SpecificOptions().SetValue("ForceCreateDatabase", "True");
  c->Connect();
  return c;
}

// The program's executor on a connection.
inline std::unique_ptr<TUniSqlExecutor> MakeExecutor(TUniConnection* c) {
  auto executor = std::make_unique<TUniSqlExecutor>();
  executor->SetConnection(c);
  return executor;
}

}  // namespace tabulo::test
