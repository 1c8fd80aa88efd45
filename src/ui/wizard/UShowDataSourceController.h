// A source page with its sample grid around the plain page of the source
// kind: the inner controller (made by the window-side factory for the
// kind's "_Origin" name) works on the same options; after each of its
// changes the grid shows the fresh sample and the change goes upwards.
#pragma once

#include <memory>

#include "UDataConvertController.h"

class TShowDataSourceController : public TDataConvertController {
 public:
  TShowDataSourceController();
  ~TShowDataSourceController() override;

  void SetInner(std::unique_ptr<TDataConvertController> inner);
  TDataConvertController* Inner() const { return FInner.get(); }

  void SetOptions(TDataConvertModel* options) override;
  void InitUIForSubControllers() override;
  void LoadOptionsToView() override;
  // Fills grdData (when the page has it) from the source's sample.
  void FillGrid();

 private:
  std::unique_ptr<TDataConvertController> FInner;
};
