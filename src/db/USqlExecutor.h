// Runs free SQL text, possibly several statements, on one database.
#pragma once

#include <string>

class TSqlExecutor {
 public:
  virtual ~TSqlExecutor() = default;
  // True when the whole text ran; raises with the database's message on the
  // first failing statement, leaving the statements before it in effect.
  virtual bool Execute(const std::string& text) = 0;
};
