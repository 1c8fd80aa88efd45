// The query source page: the query controller over the editor, on the
// query source's query options. Its changes prepare the query source (the
// sample is read) and go on upwards.
#pragma once

#include <memory>

#include "UDataConvertController.h"
#include "USourceQueryController.h"

class TQuerySourceController : public TDataConvertController {
 public:
  TQuerySourceController();
  ~TQuerySourceController() override;

  // The options must be a TQuerySourceOptions.
  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;

 private:
  std::unique_ptr<TSourceQueryController> FQuery;
};
