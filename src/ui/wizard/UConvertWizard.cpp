/*
 * Runs the multi-step copy wizard. Build creates the step dialogs through the factory in step
 * order (source steps, target, middle steps, summary, run). It wires their Next, Back, Close and
 * run-step callbacks, then creates the UI package, the session and the view configuration.
 * ShowStep shows one step at a time, and GoBack moves to the previous entry of FDialogs. Exec
 * spins a local event loop that CloseWizard quits, and FFinished keeps a loop from starting after
 * the wizard has ended. Closing during a run is deferred through FCloseAfterRun until RunConvert
 * or RunPlan returns.
 */
#include "UConvertWizard.h"

#include <QEventLoop>
#include <QPushButton>

#include "UActionGuard.h"
#include "UConvertDlg.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionObjectFactory.h"
#include "UConvertSessionViewConfiguration.h"
#include "UConvertTypeOptions.h"
#include "UConvertUIPackage.h"
#include "UItemMapController.h"
#include "ULog.h"
#include "UMessageDlg.h"
#include "UPlanDlg.h"
#include "USummaryDlg.h"
#include "UWizardObjectFactory.h"

namespace {
// Points at the kind options of the most recently constructed wizard.
const TConvertTypeOptions* CurrentKind = nullptr;
}  // namespace

const TConvertTypeOptions* TConvertWizard::CurrentKindOptions() { return CurrentKind; }

TConvertWizard::TConvertWizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                               TSessionManager& manager, QWidget* parent)
    : FKind(TConvertTypeOptions::Clone(kind)),
      FFactory(std::make_unique<TWizardObjectFactory>(names)),
      FNames(names),
      FManager(manager),
      FParent(parent) {
  CurrentKind = FKind.get();
}

TConvertWizard::~TConvertWizard() {
  if (FLoop) FLoop->quit();
  FUIPackage.reset();
  FViewConfiguration.reset();
  FSession.reset();
  FDialogs.clear();
  // The global is cleared only while it still points at this wizard's kind, so a newer wizard's
  // options stay in place.
  if (CurrentKind == FKind.get()) CurrentKind = nullptr;
}

void TConvertWizard::Build() {
  CreateSourceDialogs();
  // N-to-N kinds get the "DestSet" target step; other kinds get the "Dest" step.
  const bool setToSet = FKind->IsNToN();
  FTargetDlg = AddDialog(
      FFactory->CreateWizardDialog(FKind->DestType, setToSet ? "DestSet" : "Dest", FParent));
  CreateMiddleDialogs();
  // The casts require the factory to return a TSummaryDlg for "Summary" and a TConvertDlg for
  // "Convert". Note that the run step is made for the source type, not the destination type.
  FSummaryDlg = static_cast<TSummaryDlg*>(
      AddDialog(FFactory->CreateWizardDialog(FKind->DestType, "Summary", FParent)));
  FConvertDlg = static_cast<TConvertDlg*>(
      AddDialog(FFactory->CreateWizardDialog(FKind->SourceType, "Convert", FParent)));

  FTargetDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { TargetNext(); }); };
  FSummaryDlg->OnNext = [this](TWizardDlg*) { Guarded([this] { StartConvert(); }); };
  FSummaryDlg->OnPlan = [this](TSummaryDlg*) { Guarded([this] { RunPlan(); }); };
  // This runs after every dialog is added, including those from CreateSourceDialogs and
  // CreateMiddleDialogs, so all steps share the same Back and Close handling.
  for (const auto& dialog : FDialogs) {
    dialog->OnBack = [this](TWizardDlg* d) { GoBack(d); };
    dialog->OnClose = [this](TWizardDlg* d) { CloseWizard(d); };
    // Closing any step ends the wizard: a changed session is offered for
    // saving first.
    dialog->OnCloseQuery = [this](TWizardDlg*) { return ConvertCloseQuery(); };
  }
  // These callbacks use FViewConfiguration, which is created further down in Build. They can fire
  // only once the run step is in use.
  FConvertDlg->OnStop = [this] { FViewConfiguration->Stop(); };
  FConvertDlg->OnSaveSession = [this] {
    bool saved = false;
    // A failed save is reported by the guard and leaves saved false, so the run step treats it as
    // not saved.
    Guarded([&] { saved = FViewConfiguration->SaveSession(); });
    return saved;
  };
  FConvertDlg->OnView = [this] { Guarded([this] { FViewConfiguration->ViewDestData(); }); };

  // The package must exist before InitUIPackages and before the view configuration, which binds
  // its controllers to the package's areas.
  FUIPackage = FFactory->NewConvertUIPackage(*FKind);
  InitUIPackages();
  // The session gets its own clone of the kind, separate from FKind.
  FSession = FNames.CreateSession(TConvertTypeOptions::Clone(*FKind));
  FViewConfiguration = FFactory->NewViewConfiguration(*FSession, *FUIPackage, FManager);
  if (FKind->IsNToN()) FConvertDlg->ViewButton()->setText("View Last");
  FillStepNames();
  // Each dialog receives the full step list and its own index in FDialogs.
  for (size_t i = 0; i < FDialogs.size(); ++i) FDialogs[i]->SetSteps(StepNames, int(i));
}

TWizardDlg* TConvertWizard::AddDialog(std::unique_ptr<TWizardDlg> dialog) {
  FDialogs.push_back(std::move(dialog));
  return FDialogs.back().get();
}

void TConvertWizard::Guarded(const std::function<void()>& handler) { TActionGuard::Run(handler); }

void TConvertWizard::Start() {
  // Resetting the per-show flags lets the same wizard be started again.
  FFinished = false;
  FTargetShown = false;
  ShowStep(FDialogs.front().get(), nullptr);
}

void TConvertWizard::ShowWizard() {
  Start();
  Exec();
}

void TConvertWizard::OpenSessionFile(const std::string& fileName) {
  TLog::GlobalLogger().Debug("Load session file: " + fileName);
  FFinished = false;
  using TLoaded = TConvertSessionSaveLoadAgent::TLoaded;
  const TLoaded loaded = FViewConfiguration->Agent().Load(fileName);
  if (loaded == TLoaded::Whole) {
    ShowAfterLoad();
    return;
  }
  // A table is gone: the user chooses another on its step.
  FSummaryDlg->ShowSummary(*FSession);
  // SourceTableMissing returns to the first step; any other incomplete load goes to the target
  // step. The summary is filled first, so it is current when the user reaches it again.
  ShowStep(loaded == TLoaded::SourceTableMissing ? FDialogs.front().get() : FTargetDlg, nullptr);
}

void TConvertWizard::LoadSessionFile(const std::string& fileName) {
  OpenSessionFile(fileName);
  Exec();
}

void TConvertWizard::Exec() {
  // A wizard that was closed during Start or loading never enters the loop.
  if (FFinished) return;
  QEventLoop loop;
  // FLoop lets CloseWizard and the destructor quit this loop. It is reset once exec returns.
  FLoop = &loop;
  loop.exec();
  FLoop = nullptr;
}

void TConvertWizard::ShowAfterLoad() {
  FTargetShown = true;
  FSummaryDlg->ShowSummary(*FSession);
  ShowStep(FSummaryDlg, nullptr);
}

TWizardDlg* TConvertWizard::CurrentDialog() const {
  // Returns the first visible dialog in step order.
  for (const auto& dialog : FDialogs)
    if (dialog->isVisible()) return dialog.get();
  return nullptr;
}

void TConvertWizard::ShowStep(TWizardDlg* next, TWizardDlg* current) {
  // Reaching the target step is remembered for ConvertCloseQuery.
  if (next == FTargetDlg) FTargetShown = true;
  next->show();
  next->raise();
  next->activateWindow();
  // The next step is shown before the current one hides, so some step is always visible. Passing
  // the same dialog for both leaves it shown.
  if (current && current != next) current->hide();
}

void TConvertWizard::GoBack(TWizardDlg* dialog) {
  // The loop starts at 1: Back on the first step, or from a dialog that is not in the list, does
  // nothing.
  for (size_t i = 1; i < FDialogs.size(); ++i)
    if (FDialogs[i].get() == dialog) {
      ShowStep(FDialogs[i - 1].get(), dialog);
      return;
    }
}

void TConvertWizard::CloseWizard(TWizardDlg* dialog) {
  // FClosing makes any re-entrant call return at once while the other dialogs are being hidden.
  if (FClosing) return;
  FClosing = true;
  for (const auto& other : FDialogs)
    if (other.get() != dialog) other->hide();
  FClosing = false;
  FFinished = true;
  if (FLoop) FLoop->quit();
}

void TConvertWizard::StartConvert() {
  ShowStep(FConvertDlg, FSummaryDlg);
  RunConvert();
}

void TConvertWizard::RunConvert() {
  // Cleared before the run. ConvertCloseQuery sets it if the user closes the run step during the
  // run.
  FCloseAfterRun = false;
  FConvertDlg->StartState();
  // Both the normal path and the failure path end the run state and call AfterConvert. A failure
  // is then rethrown to the Guarded caller.
  try {
    // The controls are saved into the options first, so the run uses what is on screen.
    FViewConfiguration->FormMapper().SaveFromControls();
    FViewConfiguration->ExecuteController().Execute();
  } catch (...) {
    FConvertDlg->EndState();
    FViewConfiguration->ItemMapController().AfterConvert();
    throw;
  }
  FConvertDlg->EndState();
  FViewConfiguration->ItemMapController().AfterConvert();
  if (FCloseAfterRun) {
    // The user closed the run step during the run: it ends now that the
    // run has.
    FConvertDlg->hide();
    CloseWizard(FConvertDlg);
  }
}

void TConvertWizard::RunPlan() {
  ShowStep(FConvertDlg, FSummaryDlg);
  FCloseAfterRun = false;
  FConvertDlg->StartState();
  TConvertSessionExecuteController& controller = FViewConfiguration->ExecuteController();
  // Planning is switched off again on both paths, so a later real run is not a plan.
  controller.Executor().SetPlanning(true);
  try {
    FViewConfiguration->FormMapper().SaveFromControls();
    controller.Execute();
  } catch (...) {
    controller.Executor().SetPlanning(false);
    FConvertDlg->EndState();
    throw;
  }
  controller.Executor().SetPlanning(false);
  FConvertDlg->EndState();
  if (FCloseAfterRun) {
    FConvertDlg->hide();
    CloseWizard(FConvertDlg);
    return;
  }
  // This modal view decides whether the session now runs for real or the wizard returns to the
  // summary.
  TPlanDlg view(controller.Executor().LastResult(), FConvertDlg);
  view.exec();
  if (view.RunChosen()) {
    RunConvert();
    return;
  }
  ShowStep(FSummaryDlg, FConvertDlg);
}

bool TConvertWizard::ConvertCloseQuery() {
  // During a run, closing always answers false. The wizard closes later, when RunConvert or
  // RunPlan sees FCloseAfterRun.
  if (FConvertDlg->Running()) {
    // Once Stop was pressed the run is ending: closing waits for it.
    if (!FConvertDlg->StopRequested() &&
        !TMessageDlg::Confirm(FConvertDlg, "A copy is running. Stop it and close the wizard?"))
      return false;
    FCloseAfterRun = true;
    FConvertDlg->Stop();
    // The run ends at its next check; the wizard closes then.
    return false;
  }
  // A new session closed before its target step has no target chosen:
  // nothing to keep, nothing to ask.
  if (!FTargetShown && FSession->GetFileName().empty()) return true;
  return FViewConfiguration->CloseQuery();
}
