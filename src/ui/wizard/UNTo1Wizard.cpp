#include "UNTo1Wizard.h"

#include "UConvertDlg.h"
#include "UConvertSession.h"
#include "UConvertTypeOptions.h"
#include "UDestSetController.h"
#include "UFieldMapController.h"
#include "USourceSetOptions.h"
#include "USummaryDlg.h"
#include "UWizardObjectFactory.h"
#include "UXTo1ConvertSessionViewConfiguration.h"
#include "UXTo1UIPackage.h"

TNTo1Wizard::TNTo1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                         TSessionManager& manager, QWidget* parent)
    : TConvertWizard(kind, names, manager, parent) {
  Build();
}

void TNTo1Wizard::CreateSourceDialogs() {
  FSourceDlg = AddDialog(Factory().CreateWizardDialog(Kind().SourceType, "SourceSet", Parent()));
  FSourceDlg->HideBackButton();
  FSourceDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { SourceNext(); }); };
}

void TNTo1Wizard::FillStepNames() {
  StepNames = {{"Open Source", "Open Source Set"},
               {"Target", "Set Target"},
               {"Summary", "Summary"},
               {"Convert", "Convert Data"}};
}

void TNTo1Wizard::InitUIPackages() {
  auto& package = static_cast<TXTo1UIPackage&>(UIPackage());
  package.SourceAreaUIPackage->InitByForm(FSourceDlg);
  package.DestAreaUIPackage->InitByForm(TargetDialog());
  package.FieldMapUIPackage->InitByForm(TargetDialog());
  package.ItemMapUIPackage->InitByForm(TargetDialog());
  package.RowsSelectUIPackage->InitByForm(SummaryDialog());
  package.MiscUIPackage->InitByForm(SummaryDialog());
  package.PreviewUIPackage->InitByForm(SummaryDialog());
  package.ConvertExecuteUIPackage->InitByForm(ConvertDialog());
}

void TNTo1Wizard::SourceNext() {
  TDataConvertController& source = ViewConfiguration().SourceSetController();
  source.SaveSessionOptions();
  if (!source.CheckInput()) return;
  Session().SourceSetOptions().SelectItem(0);
  source.SaveAndNotify();
  ShowStep(TargetDialog(), FSourceDlg);
}

void TNTo1Wizard::TargetNext() {
  auto& configuration = static_cast<TXTo1ConvertSessionViewConfiguration&>(ViewConfiguration());
  if (!configuration.DestSetController().CheckInput()) return;
  TFieldMapController& fieldMap = configuration.FieldMapController();
  if (!fieldMap.CheckInput()) return;
  fieldMap.SaveAndNotify();
  SummaryDialog()->ShowSummary(Session());
  ShowStep(SummaryDialog(), TargetDialog());
}
