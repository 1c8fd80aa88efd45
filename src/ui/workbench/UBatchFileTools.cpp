/*
 * Connects batch files and scheduled tasks to the windows. It gives TLogonBatchFileCreator its
 * dialog maker, builds the Tools menu, and offers the entries the wizards call. When a caller
 * supplies no creator or logon options, those of the process-wide SourceDBObjectFactory and
 * TargetDBObjectFactory are used. A batch file is pre-filled from the newest session file found in
 * the recent-session lists.
 */
#include "UBatchFileTools.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "UActionGuard.h"
#include "UBatchOptions.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "ULogonBatchFileCreateDlg.h"
#include "ULogonBatchFileCreator.h"
#include "UMessageDlg.h"
#include "URegUtils.h"
#include "UStartTaskDlg.h"
#include "UTaskListDlg.h"

namespace {

TLogonOption* LogonOptionOf(TDBObjectFactory* factory) {
  // A factory that is not set gives a null logon option instead of being dereferenced.
  return factory ? &factory->GetDBLogon().GetLogonOption() : nullptr;
}

// The creator over the logon options of the process-wide factories, for
// callers that have none of their own.
std::unique_ptr<TLogonBatchFileCreator> GlobalCreator() {
  return std::make_unique<TLogonBatchFileCreator>(LogonOptionOf(SourceDBObjectFactory),
                                                  LogonOptionOf(TargetDBObjectFactory));
}

}  // namespace

void TBatchFileTools::Register() {
  TLogonBatchFileCreator::SetDialogMaker([](TLogonOption* source, TLogonOption* target) {
    // The dialog's parent is whichever window is active when the creator asks for it.
    return std::make_unique<TLogonBatchFileCreateDlg>(source, target,
                                                      QApplication::activeWindow());
  });
}

std::string TBatchFileTools::MostRecentSessionFile() {
  QString newest;
  QDateTime newestTime;
  // Looks through every recent-session list and keeps the file with the latest change time across
  // all of them.
  for (const char* key : TStartTaskDlg::kRecentKeys) {
    const QStringList files =
        TStartTaskDlg::ReadRecentFiles(std::string(kTabuloRegKey) + "\\" + key);
    for (const QString& file : files) {
      const QFileInfo info(file);
      // Skips entries whose file is gone or is not a regular file.
      if (!info.isFile()) continue;
      // The first existing file is always taken; after that only a strictly newer file replaces
      // it, so on a tie the earlier entry stays.
      if (newest.isEmpty() || info.lastModified() > newestTime) {
        newest = file;
        newestTime = info.lastModified();
      }
    }
  }
  return newest.toStdString();
}

bool TBatchFileTools::CreateBatchFile(TBatchFileCreator* creator) {
  std::unique_ptr<TLogonBatchFileCreator> fallback;
  // fallback owns the global creator until the call ends, while creator only borrows it.
  if (!creator) creator = (fallback = GlobalCreator()).get();
  const std::string session = MostRecentSessionFile();
  // With no recent session the dialog opens empty; otherwise it opens pre-filled for that session.
  return session.empty() ? creator->Execute() : creator->ExecuteForSession(session);
}

bool TBatchFileTools::MakeBatchFileForSession(const std::string& sessionFile) {
  return GlobalCreator()->ExecuteForSession(sessionFile);
}

bool TBatchFileTools::ScheduleSession(QWidget* parent, const std::string& sessionFile) {
  TLogonBatchFileCreateDlg dialog(LogonOptionOf(SourceDBObjectFactory),
                                  LogonOptionOf(TargetDBObjectFactory), parent);
  // The log and batch file names are derived from the session file's name.
  dialog.Prefill(sessionFile, TBatchOptions::DeriveLogFile(sessionFile),
                 TBatchOptions::DeriveBatchFile(sessionFile));
  return dialog.ScheduleTask();
}

void TBatchFileTools::ShowScheduledTasks(QWidget* parent) {
  TTaskListDlg dialog(parent);
  dialog.exec();
}

QMenu* TBatchFileTools::AddToolsMenu(QMainWindow* window, QAction* before,
                                     TBatchFileCreator* creator, std::function<bool()> loggedOn) {
  auto* tools = new QMenu("&Tools", window);
  tools->setObjectName("mnuTools");
  auto* actCreateBatchFile = new QAction("Create Batch File", window);
  actCreateBatchFile->setObjectName("actCreateBatchFile");
  actCreateBatchFile->setStatusTip(
      "Write a batch file that runs a saved session without a window");
  auto* actScheduledTasks = new QAction("Scheduled Tasks", window);
  actScheduledTasks->setObjectName("actScheduledTasks");
  actScheduledTasks->setStatusTip("List, run, edit and delete the scheduled batch files");
  tools->addAction(actCreateBatchFile);
  tools->addAction(actScheduledTasks);
  window->menuBar()->insertMenu(before, tools);

  QObject::connect(tools, &QMenu::aboutToShow, actCreateBatchFile,
                   [actCreateBatchFile, loggedOn] {
                     // This runs each time the menu opens; with no loggedOn function the action is
                     // always enabled.
                     actCreateBatchFile->setEnabled(!loggedOn || loggedOn());
                   });
  QObject::connect(actCreateBatchFile, &QAction::triggered, window, [window, creator, loggedOn] {
    TActionGuard::Run([&] {
      // The check runs again when the action fires, because the enabled state is refreshed only
      // when the menu opens.
      if (loggedOn && !loggedOn()) {
        TMessageDlg::ShowMessage(window,
                                 "Log on to the source and the target database first: the batch "
                                 "file's session logs on with their settings.");
        return;
      }
      CreateBatchFile(creator);
    });
  });
  // window is the context object, so the connection is dropped when the window is destroyed.
  QObject::connect(actScheduledTasks, &QAction::triggered, window,
                   [window] { TActionGuard::Run([window] { ShowScheduledTasks(window); }); });
  return tools;
}
