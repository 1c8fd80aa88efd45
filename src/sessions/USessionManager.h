// Saving sessions from the window: whether a session changed since it was
// saved, asking the user, and "save as" with the optional batch file. The
// manager works on what it needs of a session (TManagedSession, which the
// session classes implement) and asks the user through hooks that the
// window layer sets, so it holds no window code itself.
#pragma once

#include <functional>
#include <string>

class TManagedSession {
 public:
  virtual ~TManagedSession() = default;
  virtual bool IsBlank() const = 0;
  // The file the session was last saved to or loaded from; empty if none.
  virtual std::string GetFileName() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual std::string GetFileFilter() const = 0;
  virtual std::string GetDefaultExt() const = 0;
  // Backup, recent-files entry, all option objects.
  virtual void SaveToFile(const std::string& fileName) = 0;
  // As SaveToFile, and more writes further sections (the logon sections)
  // into the file before it takes the old one's place: the file is
  // replaced in one go, and a failure leaves the old one as it was.
  virtual void SaveToFileWith(const std::string& fileName,
                              const std::function<void(const std::string& file)>& more) = 0;
  // Whether a new session of the same kind loaded from the session's file
  // equals this one.
  virtual bool EqualsItsFile() const = 0;
};

// What the save dialog is asked and answers.
struct TSaveSessionRequest {
  std::string FileName;
  std::string FileFilter;
  std::string DefaultExt;
  // "Save Session (" + file name or description + ")".
  std::string Description;
  // Answers: the chosen file, and whether the save-and-make-batch-file
  // button was used.
  std::string ChosenFileName;
  bool MakeBatchFile = false;
};

// One save: the session and whether a batch file follows.
struct TSessionSaver {
  TManagedSession* Session = nullptr;
  bool MakeBatchFile = false;
};

// The answer to "save before the session is lost?".
enum class TSaveAnswer { Yes, No, Cancel };

class TSessionManager {
 public:
  // Yes/No question; true for Yes.
  std::function<bool(const std::string& question)> AskYesNo;
  // Yes/No/Cancel question, asked before a changed session would be lost;
  // without it AskYesNo is asked (and Cancel cannot be given).
  std::function<TSaveAnswer(const std::string& question)> AskYesNoCancel;
  // Shows the save dialog; true when the user confirmed.
  std::function<bool(TSaveSessionRequest& request)> ShowSaveDialog;
  // Opens the batch file dialog for a saved session file.
  std::function<void(const std::string& sessionFile)> ShowBatchFileDialog;
  // Writes the logon sections of both databases into a saved session file,
  // so that the command line runs it as it is.
  std::function<void(const std::string& sessionFile)> SaveLogonSections;

  // A blank session needs no saving. Otherwise a session without a file,
  // or one that differs from its file, is offered for saving: "Save changed
  // session now?\r\n" + file name (or description); true for Yes.
  bool AskSaveIfChanged(TManagedSession& session);
  // The same question before the session is lost (its window closes), with
  // Cancel to keep it: No for a blank or unchanged session.
  TSaveAnswer AskSaveBeforeLoss(TManagedSession& session);
  // The save dialog, the save with the logon sections, then the batch file
  // dialog when asked for. True when the session's file exists afterwards.
  // A saved file holding a password is made readable by its owner only.
  bool SaveSessionAs(TManagedSession& session);
  static bool IsChanged(const TManagedSession& session);
};
