// Where the executor and the record loop send what they have to say. An
// outputer with a log file also appends every message to it as a
// timestamped log line.
#pragma once

#include <string>
#include <vector>

#include "UObject.h"

class TOutputer : public TObject {
 public:
  // Binds the outputer to its source of events.
  virtual void Attach() = 0;
  // Empties what the outputer shows; nothing in the base.
  virtual void Clear() {}
  // Appends text as one line ("[yyyy-mm-dd hh:mm:ss:zzz] " + text) to the
  // log file when one is set. A log file that cannot be written raises.
  virtual void Output(const std::string& text);
  // Output of several lines at once: in the log file they go in one
  // append. An outputer that overrides Output overrides this too.
  virtual void OutputLines(const std::vector<std::string>& lines);

  void SetLogFile(std::string name) { FLogFile = std::move(name); }
  const std::string& LogFile() const { return FLogFile; }

 protected:
  std::string FLogFile;
};
