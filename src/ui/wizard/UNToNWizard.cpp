/*
 * Runs the tables-to-tables wizard through five steps: source set, target set, the item map
 * dialog, summary and convert. Each step's Next saves and checks its controller before ShowStep
 * moves on. InitUIPackages binds each UI package to the dialog that hosts its widgets.
 */
#include "UNToNWizard.h"

#include "UConvertDlg.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UConvertUIPackage.h"
#include "UDestSetController.h"
#include "UItemMapController.h"
#include "UItemMapDlg.h"
#include "USummaryDlg.h"
#include "UWizardObjectFactory.h"

TNToNWizard::TNToNWizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                         TSessionManager& manager, QWidget* parent)
    : TConvertWizard(kind, names, manager, parent) {
  // Build is called here so its virtual calls reach this class's overrides.
  Build();
}

void TNToNWizard::CreateSourceDialogs() {
  FSourceDlg = AddDialog(Factory().CreateWizardDialog(Kind().SourceType, "SourceSet", Parent()));
  FSourceDlg->HideBackButton();
  FSourceDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { SourceNext(); }); };
}

void TNToNWizard::CreateMiddleDialogs() {
  FMapDlg = AddDialog(std::make_unique<TItemMapDlg>(Parent()));
  FMapDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { MapNext(); }); };
}

void TNToNWizard::FillStepNames() {
  StepNames = {{"Open Source", "Open Source Set"},
               {"Target", "Set Target Set"},
               {"Map", "Map Items"},
               {"Summary", "Summary"},
               {"Convert", "Convert Data"}};
}

// The summary dialog hosts both the rows-select and the misc packages.
void TNToNWizard::InitUIPackages() {
  TConvertUIPackage& package = UIPackage();
  package.SourceAreaUIPackage->InitByForm(FSourceDlg);
  package.DestAreaUIPackage->InitByForm(TargetDialog());
  package.ItemMapUIPackage->InitByForm(FMapDlg);
  package.RowsSelectUIPackage->InitByForm(SummaryDialog());
  package.MiscUIPackage->InitByForm(SummaryDialog());
  package.ConvertExecuteUIPackage->InitByForm(ConvertDialog());
}

void TNToNWizard::SourceNext() {
  TDataConvertController& source = ViewConfiguration().SourceSetController();
  // Saved and notified before the check, so the map follows the choice even when the check then
  // fails.
  source.SaveAndNotify();
  if (!source.CheckInput()) return;
  ShowStep(TargetDialog(), FSourceDlg);
}

void TNToNWizard::TargetNext() {
  TDestSetController& dest = ViewConfiguration().DestSetController();
  // Unlike the source step, the check comes first and nothing is saved on failure.
  if (!dest.CheckInput()) return;
  dest.SaveAndNotify();
  ShowStep(FMapDlg, TargetDialog());
}

void TNToNWizard::MapNext() {
  TItemMapController& map = ViewConfiguration().ItemMapController();
  if (!map.CheckInput()) return;
  // Saved only after all checks pass, so the summary shows a checked map.
  map.SaveSessionOptions();
  SummaryDialog()->ShowSummary(Session());
  ShowStep(SummaryDialog(), FMapDlg);
}
