/*
 * Builds the similar-tables-into-one wizard on the one-to-one wizard. It swaps in a source-set
 * dialog and renames the first step. On Next it points the source at the first table before the
 * target step.
 */
#include "UNTo1Wizard.h"

#include "UConvertSession.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UDataConvertController.h"
#include "USourceSetOptions.h"
#include "UWizardObjectFactory.h"

TNTo1Wizard::TNTo1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                         TSessionManager& manager, QWidget* parent)
    : T1To1Wizard(kind, names, manager, parent, TDeferBuild{}) {
  // Build runs here, once the object is a TNTo1Wizard, so the virtual calls it makes reach this
  // class's overrides.
  Build();
}

void TNTo1Wizard::CreateSourceDialogs() {
  FSourceDlg = AddDialog(Factory().CreateWizardDialog(Kind().SourceType, "SourceSet", Parent()));
  FSourceDlg->HideBackButton();
  FSourceDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { SourceSetNext(); }); };
}

void TNTo1Wizard::FillStepNames() {
  T1To1Wizard::FillStepNames();
  StepNames.front() = {"Open Source", "Open Source Set"};
}

void TNTo1Wizard::SourceSetNext() {
  TDataConvertController& source = ViewConfiguration().SourceSetController();
  // The options are saved before the check so CheckInput sees what the user entered.
  source.SaveSessionOptions();
  if (!source.CheckInput()) return;
  // Reached only after a passing check; item 0 is chosen before SaveAndNotify so the notified
  // views see that table.
  Session().SourceSetOptions().SelectItem(0);
  source.SaveAndNotify();
  ShowStep(TargetDialog(), FSourceDlg);
}
