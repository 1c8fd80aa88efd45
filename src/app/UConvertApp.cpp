#include "UConvertApp.h"

#include <cstdio>

#include "UAppHooks.h"
#include "UAppStores.h"
#include "UConvertSessionObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "ULogonBatchFileCreator.h"
#include "ULogonBatchOptions.h"
#include "ULogonOption.h"
#include "UPublishedSessionObjectFactory.h"
#include "URttiUtil.h"

TConvertApp::TConvertApp() {
  if (StoredInstance()) throw EAbort();
  SetStoredInstance(this);
}

TConvertApp::~TConvertApp() {
  FPublishedSessionObjectFactory.reset();
  FSessionObjectFactory.reset();
  // FreeDBObjects runs in TDBConvertApp's destructor, which owns them.
  FSessionManager.reset();
  FBatchFileCreator.reset();
  if (StoredInstance() == this) {
    SetStoredInstance(nullptr);
    SetGUIMode(false);
  }
}

void TConvertApp::Init() {
  try {
    CreateSessionObjectFactory();
    CreateDBObjects();
    FPublishedSessionObjectFactory.reset();
    FPublishedSessionObjectFactory = std::make_unique<TPublishedSessionObjectFactory>(
        dynamic_cast<TConvertSessionObjectFactory*>(FSessionObjectFactory.get()));
    GlobalFixedDateTimeText = UseFixedDateTimeText();
    auto creator = std::make_unique<TLogonBatchFileCreator>(
        dynamic_cast<TLogonOption*>(GetSourceLogonOption()),
        dynamic_cast<TLogonOption*>(GetDestLogonOption()));
    FSessionManager = std::make_unique<TSessionManager>();
    // "Save & Make Batch File" opens the creator's dialog, which the window
    // layer provides (TLogonBatchFileCreator::SetDialogMaker).
    FSessionManager->ShowBatchFileDialog = [c = creator.get()](const std::string& sessionFile) {
      c->ExecuteForSession(sessionFile);
    };
    // A saved session runs from the command line as it is: it carries the
    // logon of both databases, as the batch file dialog writes it.
    FSessionManager->SaveLogonSections = [this](const std::string& sessionFile) {
      // A side without a database to log on to writes no section.
      auto usable = [](TObject* option) {
        auto* logon = dynamic_cast<TLogonOption*>(option);
        return logon && logon->Validate() ? logon : nullptr;
      };
      TLogonBatchOptions sections;
      sections.SessionFile = sessionFile;
      sections.SourceLogonOption = usable(GetSourceLogonOption());
      sections.TargetLogonOption = usable(GetDestLogonOption());
      sections.SaveLogonSections();
    };
    FBatchFileCreator = std::move(creator);
  } catch (const Exception& e) {
    TLog::GlobalLogger().Error(e.Message());
    // The window that would show the report does not exist yet while the
    // object is built; the message also goes to standard error.
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    TAppHooks::ShowErrorReport(e.Message());
    throw EAbort();
  }
}

bool TConvertApp::IsSessionFileName(const std::string& fileName) const {
  auto* factory = dynamic_cast<const TConvertSessionObjectFactory*>(FSessionObjectFactory.get());
  return factory && factory->IsSessionFile(fileName);
}

void TConvertApp::Run() {
  TApp::Run();
  FreeInstance();
}

TConvertApp& ConvertApp() {
  if (!TApp::InstanceExists()) throw Exception("TConvertApp not create.");
  return *TRttiUtil::CheckedCast<TConvertApp>(&TApp::Instance());
}
