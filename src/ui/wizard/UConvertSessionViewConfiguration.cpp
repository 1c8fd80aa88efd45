/*
 * Builds one session's controllers and ties them together. Build asks the factory for the source,
 * destination, item-map and execute controllers of the session's kind, and makes rows-select and
 * misc directly. It then lists every controller in the form mapper, hands each its option object
 * from the session, and binds each to its area of the UI package. Change callbacks from the source
 * and destination fan out to the controllers that depend on them. The remaining methods forward
 * run-step actions to the execute controller, the destination controller or the save/load agent.
 */
#include "UConvertSessionViewConfiguration.h"

#include "UConvertMiscController.h"
#include "UConvertMiscOptions.h"
#include "UConvertRowsSelectController.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertTypeOptions.h"
#include "UConvertUIPackage.h"
#include "UDestSetController.h"
#include "UDestSetOptions.h"
#include "UItemMapController.h"
#include "UItemMapOptions.h"
#include "USourceSetOptions.h"
#include "UWizardObjectFactory.h"

// The agent is handed FMapper. FMapper is declared before FAgent, so it is already constructed
// when the agent's constructor receives it.
TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(TConvertSession& session,
                                                                   TConvertUIPackage& package,
                                                                   TWizardObjectFactory& factory,
                                                                   TSessionManager& manager)
    : FSession(session), FPackage(package), FFactory(factory), FAgent(session, FMapper, manager) {}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() = default;

void TConvertSessionViewConfiguration::Build() {
  const TConvertTypeOptions& kind = FSession.ConvertTypeOptions();
  FSourceSet = FFactory.NewSourceSetController(kind);
  // The handler captures this. The controller is owned here and destroyed with the configuration,
  // so the capture never outlives it.
  FSourceSet->OnChange = [this](QObject*) { SourceChanged(); };
  FDestSet = FFactory.NewDestSetController(kind);
  FDestSet->OnChange = [this](QObject*) { DestChanged(); };
  FItemMap = FFactory.NewItemMapController(kind);
  FRowsSelect = std::make_unique<TConvertRowsSelectController>();
  FExecute = FFactory.NewExcuteController(kind);
  FMisc = std::make_unique<TConvertMiscController>();
  // The fixed six come first, and whatever AddExtraControllers appends follows them. The mapper is
  // filled only after the extras are listed, so it sees the complete list in this order.
  FControllers = {FSourceSet.get(),  FDestSet.get(), FItemMap.get(),
                  FRowsSelect.get(), FExecute.get(), FMisc.get()};
  AddExtraControllers();
  for (TDataConvertController* c : FControllers) FMapper.Add(c);

  FSourceSet->SetOptions(&FSession.SourceSetOptions());
  FDestSet->SetOptions(&FSession.DestSetOptions());
  // The destination controller is given the source options as well as its own.
  FDestSet->SetSourceSet(&FSession.SourceSetOptions());
  FItemMap->SetOptions(&FSession.ItemMapOptions());
  FRowsSelect->SetOptions(&FSession.RowsSelectOptions());
  FExecute->SetSession(&FSession);
  FMisc->SetOptions(&FSession.MiscOptions());
  AttachExtraOptions();

  // Options are attached to every controller before any InitUI runs. Each controller keeps the raw
  // area pointer, so the package must stay alive as long as the configuration.
  FSourceSet->InitUI(FPackage.SourceAreaUIPackage.get());
  FDestSet->InitUI(FPackage.DestAreaUIPackage.get());
  FItemMap->InitUI(FPackage.ItemMapUIPackage.get());
  FRowsSelect->InitUI(FPackage.RowsSelectUIPackage.get());
  FExecute->InitUI(FPackage.ConvertExecuteUIPackage.get());
  FMisc->InitUI(FPackage.MiscUIPackage.get());
  BindExtraUI();
}

// The destination is told first, so it has already handled the new source when the item map
// reacts.
void TConvertSessionViewConfiguration::SourceChanged() {
  FDestSet->SourceChanged();
  FItemMap->SourceChanged();
}

void TConvertSessionViewConfiguration::DestChanged() { FItemMap->DestChanged(); }

void TConvertSessionViewConfiguration::Stop() { FExecute->Stop(); }

// Both calls go to the save/load agent, which works through FMapper on all listed controllers.
bool TConvertSessionViewConfiguration::SaveSession() { return FAgent.Save(); }

bool TConvertSessionViewConfiguration::CloseQuery() { return FAgent.SaveBeforeClose(); }

void TConvertSessionViewConfiguration::ViewDestData() { FDestSet->ShowDestData(); }
