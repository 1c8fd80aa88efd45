// The base of the object that makes everything that depends on the session
// kind. Callers that only run session files need these four operations.
#pragma once

#include <memory>
#include <string>

#include "UObject.h"

class TOutputer;
class TSessionExecutor;
class TTaskSession;

class TSessionObjectFactory : public TObject {
 public:
  // True when the file name ends in the extension of a session kind.
  virtual bool IsSessionFile(const std::string& fileName) const = 0;
  // A session of the file's kind, loaded from the file.
  virtual std::unique_ptr<TTaskSession> CreateSessionFromFile(const std::string& fileName) = 0;
  virtual std::unique_ptr<TSessionExecutor> CreateSessionExecutor() = 0;
  // The command line's outputer, writing to logFileName.
  virtual std::unique_ptr<TOutputer> CreateOutputer(const std::string& sessionFileName,
                                                    const std::string& logFileName) = 0;
};
