// The source side of a table-set session: the choice controller of the
// item kind (made by the window-side factory) on the set's choice options;
// its changes go upwards. The set's one source is pointed at a table only
// when a table is needed (SelectItem), never on every change of the
// choice.
#pragma once

#include <memory>

#include "UDataConvertController.h"

class TNItemSourceSetController : public TDataConvertController {
 public:
  TNItemSourceSetController();
  ~TNItemSourceSetController() override;

  void SetChoiceController(std::unique_ptr<TDataConvertController> controller);
  TDataConvertController* ChoiceController() const { return FChoice.get(); }

  // The options must be a TNItemSourceSetOptions.
  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TDataConvertController> FChoice;
};
