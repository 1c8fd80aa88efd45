// Offers the batch file dialog: the main window's "Create Batch File"
// command and the session save's "Save & Make Batch File" come here. The
// dialog itself belongs to the window layer, which hands a maker to the
// creator; without one (command-line mode) nothing is shown.
#pragma once

#include <memory>
#include <string>

#include "UObject.h"

class TBatchFileCreator : public TObject {
 public:
  // The part of a batch file dialog the creator drives.
  class TDialog {
   public:
    virtual ~TDialog() = default;
    // Fills the dialog's session, log and batch file names.
    virtual void Prefill(const std::string& sessionFile, const std::string& logFile,
                         const std::string& batchFile) = 0;
    // Shows the dialog modally; true when a batch file was created.
    virtual bool Execute() = 0;
  };

  // Creates the dialog, shows it and frees it; false when there is no
  // dialog or it was cancelled.
  bool Execute();
  // The same with the session file filled in and the log and batch file
  // names derived from it (".log", ".sh").
  bool ExecuteForSession(const std::string& sessionFile);

 protected:
  virtual std::unique_ptr<TDialog> CreateDialog() = 0;
};
