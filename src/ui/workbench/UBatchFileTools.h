// The window side of batch files and scheduled tasks: the batch-file
// creator's dialog maker, the main window's "Tools" menu, and the entries
// the session wizards call after saving a session.
#pragma once

#include <functional>
#include <string>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;
class TBatchFileCreator;

class TBatchFileTools {
 public:
  // Gives the batch-file creator its dialog, TLogonBatchFileCreateDlg.
  // Window mode calls it once at start; calling it again is harmless.
  static void Register();

  // Adds the menu "Tools" with "Create Batch File" (actCreateBatchFile) and
  // "Scheduled Tasks" (actScheduledTasks) to the window's menu bar, before
  // the menu of `before` (at the end when null). creator is the
  // application's (not owned; null: one over the logon options of the
  // process-wide database factories). "Create Batch File" needs both
  // databases logged on (loggedOn) and says so otherwise.
  static QMenu* AddToolsMenu(QMainWindow* window, QAction* before, TBatchFileCreator* creator,
                             std::function<bool()> loggedOn);

  // "Create Batch File": the creator's dialog, pre-filled from the most
  // recently saved session file when there is one.
  static bool CreateBatchFile(TBatchFileCreator* creator);
  // "Save & Make Batch File": the dialog for a saved session file, the log
  // and batch file named after it.
  static bool MakeBatchFileForSession(const std::string& sessionFile);
  // "Create & Schedule Task" for a saved session file: writes its batch
  // file and logon settings like the dialog's button, asks for the
  // schedule, sets it and shows the task list. True when scheduled.
  static bool ScheduleSession(QWidget* parent, const std::string& sessionFile);
  // "Scheduled Tasks": the task list, modal.
  static void ShowScheduledTasks(QWidget* parent);

  // The most recently changed session file of the recent-session lists;
  // empty when there is none.
  static std::string MostRecentSessionFile();
};
