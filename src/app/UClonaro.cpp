#include "UClonaro.h"

#include "UAppFolders.h"
#include "UBatchFileCreator.h"
#include "UClonaroSessionObjectFactory.h"
#include "UException.h"
#include "UFileUtils.h"

#ifdef TABULO_GUI
#include "USessionDialogs.h"
#include "UWizardRegistration.h"
#include "UWorkbenchRunner.h"
#endif

void TClonaro::RunGUI() {
#ifdef TABULO_GUI
  TWorkbenchEnv env;
  env.Title = "Tabulo";
  // A session file started from the desktop is named in the title.
  if (!FileToOpen().empty()) env.Title += " - " + ExtractFileName(FileToOpen());
  env.ExceptionFileName = GetAppDataFolder(ExeName()) + "exception.log";
  env.SourceDBInfo = [this] { return GetSourceDBInfo(); };
  env.DestDBInfo = [this] { return GetDestDBInfo(); };
  env.BatchFileCreator = dynamic_cast<TBatchFileCreator*>(FBatchFileCreator.get());
  RegisterWizardClasses();
  if (SessionManager()) TSessionDialogs::Install(*SessionManager());
  RunWorkbench(env);
#else
  throw Exception("This build of Tabulo has no window mode; start it with arguments.");
#endif
}

void TClonaro::CreateSessionObjectFactory() {
  FSessionObjectFactory = std::make_unique<TClonaroSessionObjectFactory>();
}
