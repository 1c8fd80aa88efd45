/*
 * Implements the flow shared by all controllers. InitUI creates the view and routes its changes
 * through ViewChanged, first into the options and then to OnChange. Loading, saving and checking
 * walk the sub-controller list recursively: loading handles the parent before its children, saving
 * handles the children before the parent.
 */
#include "UDataConvertController.h"

#include "UException.h"
#include "ULog.h"

TDataConvertController::TDataConvertController() = default;
TDataConvertController::~TDataConvertController() = default;

void TDataConvertController::InitUIForSubControllers() {
  // The base cannot bind sub-controllers itself, so a composite that keeps this version fails in
  // InitUI.
  if (!FSubControllers.empty())
    throw Exception("Should inherited InitUIForSubControllers for " + ClassName());
}

void TDataConvertController::PrepareOptions() {
  if (FOptions) FOptions->PrepareConvert();
}

bool TDataConvertController::HasUnsavedInput() const {
  for (const TDataConvertController* sub : FSubControllers)
    if (sub->HasUnsavedInput()) return true;
  return false;
}

void TDataConvertController::InitUI(TUIPackage* package) {
  FPackage = package;
  CreateView();
  // A view that CreateView left null gets no change handler.
  if (FView) FView->OnChange = [this](QObject* sender) { ViewChanged(sender); };
  InitUIForSubControllers();
}

void TDataConvertController::ViewChanged(QObject* sender) {
  SaveViewToOptions();
  DoChange(sender);
}

void TDataConvertController::DoChange(QObject* sender) {
  // When there is no listener, PrepareOptions is skipped as well.
  if (!OnChange) return;
  PrepareOptions();
  OnChange(sender);
}

void TDataConvertController::LoadSessionOptions() {
  try {
    LoadOptionsToView();
    for (TDataConvertController* sub : FSubControllers) sub->LoadSessionOptions();
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Error("Class: " + ClassName() + ".LoadSessionOptions, " + e.what());
    throw Exception("Can not load session");
  }
}

void TDataConvertController::SaveSessionOptions() {
  try {
    // Children save before the parent's own SaveViewToOptions, the reverse of the loading order.
    for (TDataConvertController* sub : FSubControllers) sub->SaveSessionOptions();
    SaveViewToOptions();
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Error("Class: " + ClassName() + ".SaveSessionOptions, " + e.what());
    throw Exception("Can not save session");
  }
}

bool TDataConvertController::CheckInput() {
  // For example, if the view's Validate fails, CheckOptions and the sub-controllers are never
  // asked.
  if (FView && !FView->Validate()) return false;
  if (!CheckOptions()) return false;
  for (TDataConvertController* sub : FSubControllers)
    if (!sub->CheckInput()) return false;
  return true;
}

void TDataConvertController::SaveAndNotify() {
  SaveSessionOptions();
  DoChange(nullptr);
}
