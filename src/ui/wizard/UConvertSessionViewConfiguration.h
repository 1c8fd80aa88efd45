// The controllers of one session's windows: made by the window-side
// factory for the session's kind, given the session's option objects,
// bound to the package's areas and wired so that a change of the source
// reaches the destination and the item map. A form mapper loads, saves and
// checks them all; the save/load agent uses it.
//
// Build order: the controllers (source set, destination set, item map,
// rows select, execute, misc, then AddExtraControllers), every controller
// into the form mapper, AttachOptions, BindUI. A derived configuration
// calls Build from its constructor.
#pragma once

#include <memory>
#include <vector>

#include "UConvertSessionFormMapper.h"
#include "UConvertSessionSaveLoadAgent.h"

class QObject;
class TConvertMiscController;
class TConvertRowsSelectController;
class TConvertSession;
class TConvertSessionExecuteController;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TItemMapController;
class TSessionManager;
class TWizardObjectFactory;

class TConvertSessionViewConfiguration {
 public:
  // None owned; all outlive the configuration.
  TConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package,
                                   TWizardObjectFactory& factory, TSessionManager& manager);
  virtual ~TConvertSessionViewConfiguration();

  // The source changed: the destination follows, then the item map.
  virtual void SourceChanged();
  // The destination changed: the item map follows.
  virtual void DestChanged();

  // Run step callbacks.
  void Stop();
  bool SaveSession();
  bool CloseQuery();
  void ViewDestData();

  TDataConvertController& SourceSetController() const { return *FSourceSet; }
  TDestSetController& DestSetController() const { return *FDestSet; }
  TItemMapController& ItemMapController() const { return *FItemMap; }
  TConvertRowsSelectController& RowsSelectController() const { return *FRowsSelect; }
  TConvertSessionExecuteController& ExecuteController() const { return *FExecute; }
  TConvertMiscController& MiscController() const { return *FMisc; }
  TConvertSessionFormMapper& FormMapper() { return FMapper; }
  TConvertSessionSaveLoadAgent& Agent() { return FAgent; }
  TConvertSession& Session() const { return FSession; }

 protected:
  void Build();
  // Adds controllers after the six of every session (listed in the form
  // mapper after them).
  virtual void AddExtraControllers() {}
  virtual void AttachExtraOptions() {}
  virtual void BindExtraUI() {}
  // Lists a controller the derived configuration owns.
  void AddController(TDataConvertController* controller) { FControllers.push_back(controller); }

  TConvertUIPackage& Package() const { return FPackage; }
  TWizardObjectFactory& Factory() const { return FFactory; }

 private:
  TConvertSession& FSession;
  TConvertUIPackage& FPackage;
  TWizardObjectFactory& FFactory;
  std::unique_ptr<TDataConvertController> FSourceSet;
  std::unique_ptr<TDestSetController> FDestSet;
  std::unique_ptr<TItemMapController> FItemMap;
  std::unique_ptr<TConvertRowsSelectController> FRowsSelect;
  std::unique_ptr<TConvertSessionExecuteController> FExecute;
  std::unique_ptr<TConvertMiscController> FMisc;
  std::vector<TDataConvertController*> FControllers;
  TConvertSessionFormMapper FMapper;
  TConvertSessionSaveLoadAgent FAgent;
};
