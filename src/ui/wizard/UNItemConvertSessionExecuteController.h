// Runs a table-set session from the run step: as for one item, plus a
// batch outputer that advances the item progress (pbBatch) once per table
// and names the table now copied.
#pragma once

#include <memory>
#include <string>

#include "UConvertSessionExecuteController.h"

class TProgressBatchOutputer;
class TProgressBarWidget;
class TLabelTextControl;

class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
 public:
  // itemWord names the items in the progress ("tables").
  explicit TNItemConvertSessionExecuteController(std::string itemWord = "tables");
  ~TNItemConvertSessionExecuteController() override;

  // The batch outputer bound to the item progress and handed to the
  // executor, then the item-level view.
  void CreateView() override;

  TProgressBatchOutputer& BatchOutputer() const { return *FBatch; }

 private:
  std::string FItemWord;
  std::unique_ptr<TProgressBatchOutputer> FBatch;
  std::unique_ptr<TProgressBarWidget> FBatchBar;
  std::unique_ptr<TLabelTextControl> FBatchMessage;
  std::unique_ptr<TLabelTextControl> FBatchPercent;
  std::unique_ptr<TLabelTextControl> FBatchNotify;
};
