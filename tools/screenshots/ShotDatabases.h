// What the wizard screenshots share: a logged-on SQLite file and the
// factories published for the wizards while the shots are taken.
#pragma once

#include <memory>
#include <string>

#include "UClonaroSessionObjectFactory.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UPublishedSessionObjectFactory.h"
#include "UUniConnection.h"
#include "UWizardDlg.h"

namespace shots {

// A connection to the file, which is made when missing.
inline std::unique_ptr<TDBObjectFactory> LogOnFile(const std::string& file) {
  auto f = std::make_unique<TDBObjectFactory>("Sqlite");
  f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
  f->GetDBLogon().LogonFromParams(TStringList{"sqlite_database=" + file});
  return f;
}

template <class T>
T* Find(TWizardDlg* dialog, const char* name) {
  return dialog->findChild<T*>(name);
}

// Publishes source, target and the session names for the wizards; takes
// them back when it goes, also when a shot fails.
class TPublishedDatabases {
 public:
  TPublishedDatabases(TDBObjectFactory& source, TDBObjectFactory& target)
      : FDatabases(source, target), FPublishedNames(&FNames) {}
  TPublishedDatabases(const TPublishedDatabases&) = delete;
  TPublishedDatabases& operator=(const TPublishedDatabases&) = delete;

  TClonaroSessionObjectFactory& Names() { return FNames; }

 private:
  TPublishedDBFactories FDatabases;
  TClonaroSessionObjectFactory FNames;
  TPublishedSessionObjectFactory FPublishedNames;
};

}  // namespace shots
