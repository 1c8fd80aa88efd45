/*
 * Adds per-table progress to the session run step. It wraps the pbBatch bar and three labels,
 * binds them to a batch outputer under the item word, and hands that outputer to the executor
 * before the base view is built.
 */
#include "UNItemConvertSessionExecuteController.h"

#include "UConvertExecuteAllUIPackage.h"
#include "UConvertSessionExecutor.h"
#include "ULabelTextControl.h"
#include "UProgressBarWidget.h"
#include "UProgressBatchOutputer.h"

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController(std::string itemWord)
    : FItemWord(std::move(itemWord)), FBatch(std::make_unique<TProgressBatchOutputer>()) {}

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

void TNItemConvertSessionExecuteController::CreateView() {
  auto& p = PackageAs<TConvertExecuteAllUIPackage>();
  FBatchBar = std::make_unique<TProgressBarWidget>(p.pbBatch);
  FBatchMessage = std::make_unique<TLabelTextControl>(p.lblBatchMessage);
  FBatchPercent = std::make_unique<TLabelTextControl>(p.lblBatchPercent);
  FBatchNotify = std::make_unique<TLabelTextControl>(p.lblBatchNotify);
  FBatch->Bind(FBatchBar.get(), FBatchMessage.get(), FItemWord, FBatchPercent.get(),
               FBatchNotify.get());
  // The outputer is handed over before the base CreateView runs.
  Executor().SetBatchOutputer(FBatch.get());
  TConvertSessionExecuteController::CreateView();
}
