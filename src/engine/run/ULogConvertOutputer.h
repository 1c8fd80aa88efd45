// The command line's outputer: every message and every item's end line go
// to the log file.
#pragma once

#include "UConvertOutputer.h"

class TLogConvertOutputer : public TConvertOutputer {
 public:
  // The status's ErrorText.
  void DoError() override;
  // The status's Message.
  void DoMessage() override;
  void DoStart() override {}
  void DoProgress() override {}
  // The source and destination descriptions (when both are set), each on
  // its own line, then ConvertedRows + " records" + "    Elapsed: " +
  // the elapsed time, followed by ".  " + ErrorCount + " rows can not
  // convert." when rows were rejected.
  void DoEnd() override;
};
