#include "UConvertSessionSaveLoadAgent.h"

#include "U1ItemSourceSetOptions.h"
#include "UConvertSession.h"
#include "UConvertSessionFormMapper.h"
#include "UException.h"
#include "ULog.h"
#include "UMessageDlg.h"
#include "USessionManager.h"
#include "USourceSetOptions.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"

TConvertSessionSaveLoadAgent::TConvertSessionSaveLoadAgent(TConvertSession& session,
                                                           TConvertSessionFormMapper& mapper,
                                                           TSessionManager& manager)
    : FSession(session), FMapper(mapper), FManager(manager) {}

bool TConvertSessionSaveLoadAgent::SaveBeforeClose() {
  try {
    FMapper.SaveFromControls();
    // A new session whose source was never chosen holds nothing to keep:
    // no query text, no table, no table of a set checked.
    const TSourceSetOptions& source = FSession.SourceSetOptions();
    const bool nothingChosen =
        source.GetSetDescription().empty() || source.ItemCount() == 0 ||
        (dynamic_cast<const T1ItemSourceSetOptions*>(&source) && source.ItemType() == "Table" &&
         source.SourceOptions().GetSourceItemName().empty());
    if (FSession.GetFileName().empty() && nothingChosen) return true;
    switch (FManager.AskSaveBeforeLoss(FSession)) {
      case TSaveAnswer::No:
        return true;
      case TSaveAnswer::Cancel:
        return false;
      case TSaveAnswer::Yes:
        break;
    }
    if (!FMapper.CheckControls()) return false;
    // Only a session that reached its file may go; a save dialog left
    // without saving keeps the window open.
    return FManager.SaveSessionAs(FSession);
  } catch (const std::exception& e) {
    // Closing must stay possible whatever the session's state.
    TLog::GlobalLogger().Error(std::string("SaveBeforeClose, ") + e.what());
    return true;
  }
}

bool TConvertSessionSaveLoadAgent::Save() {
  if (!FMapper.CheckControls()) return false;
  FMapper.SaveFromControls();
  return FManager.SaveSessionAs(FSession);
}

namespace {
// The table source of a one-table session whose table the source database
// no longer has; null otherwise.
TTableSourceOptions* MissingSourceTable(TConvertSession& session) {
  auto* set = dynamic_cast<T1ItemSourceSetOptions*>(&session.SourceSetOptions());
  auto* table = set ? dynamic_cast<TTableSourceOptions*>(&set->SourceOptions()) : nullptr;
  return table && !table->SourceTableExists() ? table : nullptr;
}
}  // namespace

TConvertSessionSaveLoadAgent::TLoaded TConvertSessionSaveLoadAgent::Load(
    const std::string& fileName) {
  TLoaded loaded = TLoaded::Whole;
  try {
    FSession.LoadFromFile(fileName);
  } catch (const EMissingTargetTable& e) {
    loaded = TLoaded::TargetTableMissing;
    TLog::GlobalLogger().Error(std::string("Load session file, ") + e.what());
    TMessageDlg::ShowMessage(nullptr, QString::fromStdString(e.what()));
  } catch (const Exception& e) {
    // The session was read whole; what it names that the database no
    // longer has is told here, and the steps let the user choose again.
    TLog::GlobalLogger().Error(std::string("Load session file, ") + e.what());
    if (MissingSourceTable(FSession))
      loaded = TLoaded::SourceTableMissing;  // the source step tells it as it loads
    else
      TMessageDlg::ShowMessage(nullptr, QString::fromStdString(e.what()));
  }
  FMapper.LoadToControls();
  return loaded;
}
