/*
 * Sets up window mode. RunGUI fills a workbench environment, registers the wizard classes, adds
 * session dialogs and a wizard runner when a session manager exists, then runs the workbench. A
 * build without the GUI flag throws instead. CreateSessionObjectFactory supplies the copier's own
 * factory.
 */
#include "UClonaro.h"

#include "UAppFolders.h"
#include "UBatchFileCreator.h"
#include "UClonaroSessionObjectFactory.h"
#include "UException.h"
#include "UFileUtils.h"

#ifdef TABULO_GUI
#include "USessionDialogs.h"
#include "UWizardRegistration.h"
#include "UWizardRunner.h"
#include "UWorkbenchRunner.h"
#endif

void TClonaro::RunGUI() {
#ifdef TABULO_GUI
  TWorkbenchEnv env;
  env.Title = "Tabulo";
  // A session file started from the desktop is named in the title.
  if (!FileToOpen().empty()) env.Title += " - " + ExtractFileName(FileToOpen());
  env.ExceptionFileName = GetAppDataFolder(ExeName()) + "exception.log";
  // These are callbacks, not values, so each call reads the database info as it is at that moment.
  env.SourceDBInfo = [this] { return GetSourceDBInfo(); };
  env.DestDBInfo = [this] { return GetDestDBInfo(); };
  // A pointer dynamic_cast gives null when the creator is absent or of another type.
  env.BatchFileCreator = dynamic_cast<TBatchFileCreator*>(FBatchFileCreator.get());
  RegisterWizardClasses();
  // Declared outside the if so the runner lives as long as RunWorkbench runs. env.Wizards stays
  // null when there is no session manager or no global factory.
  std::unique_ptr<TWizardRunner> wizards;
  if (SessionManager()) {
    TSessionDialogs::Install(*SessionManager());
    if (GlobalSessionObjectFactory)
      wizards = std::make_unique<TWizardRunner>(*GlobalSessionObjectFactory, *SessionManager());
  }
  env.Wizards = wizards.get();
  RunWorkbench(env);
#else
  throw Exception("This build of Tabulo has no window mode; start it with arguments.");
#endif
}

void TClonaro::CreateSessionObjectFactory() {
  FSessionObjectFactory = std::make_unique<TClonaroSessionObjectFactory>();
}
