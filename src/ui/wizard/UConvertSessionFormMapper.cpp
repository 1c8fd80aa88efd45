/*
 * Applies one call to every added controller in the order they were added; CheckControls stops at
 * the first refusal, so the later controllers are not checked.
 */
#include "UConvertSessionFormMapper.h"

#include "UDataConvertController.h"

void TConvertSessionFormMapper::LoadToControls() {
  for (TDataConvertController* c : FControllers) c->LoadSessionOptions();
}

void TConvertSessionFormMapper::SaveFromControls() {
  for (TDataConvertController* c : FControllers) c->SaveSessionOptions();
}

bool TConvertSessionFormMapper::CheckControls() {
  for (TDataConvertController* c : FControllers)
    if (!c->CheckInput()) return false;
  return true;
}
