// The destination side of a tables-to-tables session: the container
// controller of the item kind (made by the window-side factory) on the
// set's container options; its changes go upwards. A destination
// controller without controls serves the run step's View Last: the table
// the destination was last pointed at (the last table copied).
#pragma once

#include <memory>

#include "UDestSetController.h"

class TTableDestController;

class TNItemDestSetController : public TDestSetController {
 public:
  TNItemDestSetController();
  ~TNItemDestSetController() override;

  void SetContainController(std::unique_ptr<TDataConvertController> controller);
  TDataConvertController* ContainController() const { return FContain.get(); }

  // The options must be a TNItemDestSetOptions.
  void SetOptions(TDataConvertModel* options) override;
  void SetSourceSet(TSourceSetOptions* /*sourceSet*/) override {}
  void InitUIForSubControllers() override;
  // The tables of the destination do not follow the source's choice.
  void SourceChanged() override {}
  // The rows of the table last copied; nothing before a run.
  void ShowDestData() override;

 private:
  std::unique_ptr<TDataConvertController> FContain;
  std::unique_ptr<TTableDestController> FDest;
};
