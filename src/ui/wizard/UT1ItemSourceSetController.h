// The source side of a one-item session: the one source controller of the
// kind, on the set's source options; its changes go upwards.
#pragma once

#include <memory>

#include "UDataConvertController.h"

class T1ItemSourceSetController : public TDataConvertController {
 public:
  T1ItemSourceSetController();
  ~T1ItemSourceSetController() override;

  void SetSourceController(std::unique_ptr<TDataConvertController> controller);
  TDataConvertController* SourceController() const { return FSource.get(); }

  // The options must be a T1ItemSourceSetOptions.
  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;
  // The set itself derives nothing: its source reads its sample again.
  void PrepareOptions() override;

 private:
  std::unique_ptr<TDataConvertController> FSource;
};
