/*
 * Builds a four-step wizard for one-item sessions. The source dialog is made by the factory for
 * the source type, and it is followed by the Target, Summary and Convert dialogs. InitUIPackages
 * binds each part of the XTo1 UI package to the dialog that holds its controls. Each Next handler
 * checks the current step's controllers, saves their input and moves on with ShowStep.
 */
#include "UT1To1Wizard.h"

#include "UConvertDlg.h"
#include "UConvertSession.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UDestSetController.h"
#include "UFieldMapController.h"
#include "USummaryDlg.h"
#include "UWizardObjectFactory.h"
#include "UXTo1ConvertSessionViewConfiguration.h"
#include "UXTo1UIPackage.h"

T1To1Wizard::T1To1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                         TSessionManager& manager, QWidget* parent)
    : TConvertWizard(kind, names, manager, parent) {
  // This constructor builds at once; the TDeferBuild constructor leaves Build to the derived
  // class.
  Build();
}

T1To1Wizard::T1To1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                         TSessionManager& manager, QWidget* parent, TDeferBuild)
    : TConvertWizard(kind, names, manager, parent) {}

void T1To1Wizard::CreateSourceDialogs() {
  FSourceDlg = AddDialog(Factory().CreateWizardDialog(Kind().SourceType, "Source", Parent()));
  // The source is the first step, so it gets no Back button.
  FSourceDlg->HideBackButton();
  // SourceNext runs inside Guarded.
  FSourceDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { SourceNext(); }); };
}

void T1To1Wizard::FillStepNames() {
  StepNames = {{"Source", "Open Source"},
               {"Target", "Set Target"},
               {"Summary", "Summary"},
               {"Convert", "Convert Data"}};
}

void T1To1Wizard::InitUIPackages() {
  // The cast requires the wizard's UI package to be a TXTo1UIPackage.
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

void T1To1Wizard::SourceNext() {
  TDataConvertController& source = ViewConfiguration().SourceSetController();
  if (!source.CheckInput()) return;
  // Only unsaved input is saved, so an unchanged source sends no change notification.
  if (source.HasUnsavedInput()) source.SaveAndNotify();
  ShowStep(TargetDialog(), FSourceDlg);
}

void T1To1Wizard::TargetNext() {
  auto& configuration = static_cast<TXTo1ConvertSessionViewConfiguration&>(ViewConfiguration());
  // The destination is checked before the field grid, so a bad destination stops the step first.
  if (!configuration.DestSetController().CheckInput()) return;
  TFieldMapController& fieldMap = configuration.FieldMapController();
  if (!fieldMap.CheckInput()) return;
  // The grid goes into the options before the summary is built from the session.
  fieldMap.SaveAndNotify();
  SummaryDialog()->ShowSummary(Session());
  // ShowStep gets the step to show and then the step being left.
  ShowStep(SummaryDialog(), TargetDialog());
}
