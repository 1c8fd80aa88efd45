// A copy wizard: the step dialogs of one session kind, the session they
// edit, its control package and its view configuration. One step shows at
// a time; Back and Next keep every step's state; closing any step ends the
// wizard. The last step runs the session.
//
// The wizard owns its event loop: Start shows the first step and returns,
// so a test can drive the steps; ShowWizard (and LoadSessionFile) also run
// the loop until the wizard ends. While a run goes on, closing the run
// step asks, stops the run and closes when it has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UWizardDlg.h"

class QEventLoop;
class QWidget;
class TConvertDlg;
class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TSessionManager;
class TSummaryDlg;
class TWizardObjectFactory;

class TConvertWizard {
 public:
  virtual ~TConvertWizard();
  TConvertWizard(const TConvertWizard&) = delete;
  TConvertWizard& operator=(const TConvertWizard&) = delete;

  // The kind options of the wizard that exists now, or nullptr.
  static const TConvertTypeOptions* CurrentKindOptions();

  // Shows the first step; does not wait.
  void Start();
  // Start, then waits until the wizard ends.
  void ShowWizard();
  // Logs "Load session file: " + name, loads the session into the
  // controls (no change handler fires) and shows the summary; does not
  // wait.
  void OpenSessionFile(const std::string& fileName);
  // OpenSessionFile, then waits until the wizard ends.
  void LoadSessionFile(const std::string& fileName);
  // Runs the wizard's event loop until it ends.
  void Exec();
  bool Finished() const { return FFinished; }

  // Next on the summary: the summary hides, the run step shows and the
  // session runs (RunConvert).
  void StartConvert();
  // The controls into the options, the run step's start state, the run,
  // then (whatever happened) its end state.
  void RunConvert();
  // "Plan" on the summary: the run step shows the plan's progress (Stop
  // ends it), then the plan view (TPlanDlg); Back there returns to the
  // summary, Next runs the session. The target is left as it was.
  void RunPlan();

  TConvertSession& Session() const { return *FSession; }
  TConvertSessionViewConfiguration& ViewConfiguration() const { return *FViewConfiguration; }
  TConvertUIPackage& UIPackage() const { return *FUIPackage; }
  const std::vector<std::unique_ptr<TWizardDlg>>& Dialogs() const { return FDialogs; }
  TWizardDlg* TargetDialog() const { return FTargetDlg; }
  TSummaryDlg* SummaryDialog() const { return FSummaryDlg; }
  TConvertDlg* ConvertDialog() const { return FConvertDlg; }
  // The dialog shown now (nullptr once the wizard ended).
  TWizardDlg* CurrentDialog() const;

 protected:
  // kind: the session kind; names: the session object factory (not
  // owned); manager: asks and saves for the run step (not owned).
  TConvertWizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                 TSessionManager& manager, QWidget* parent);
  // The construction steps; the concrete wizard's constructor calls it.
  void Build();

  virtual void CreateSourceDialogs() = 0;
  virtual void CreateMiddleDialogs() {}
  virtual void FillStepNames() = 0;
  virtual void InitUIPackages() = 0;
  virtual void TargetNext() = 0;
  virtual void ShowAfterLoad();

  // Adds a step dialog (owned) in step order and answers it.
  TWizardDlg* AddDialog(std::unique_ptr<TWizardDlg> dialog);
  // Shows next in front and hides current.
  void ShowStep(TWizardDlg* next, TWizardDlg* current);
  // Runs a step handler; a failure is reported, the step stays.
  static void Guarded(const std::function<void()>& handler);

  TWizardObjectFactory& Factory() const { return *FFactory; }
  const TConvertTypeOptions& Kind() const { return *FKind; }
  QWidget* Parent() const { return FParent; }
  TWizardDlg::TStepList StepNames;

 private:
  void GoBack(TWizardDlg* dialog);
  void CloseWizard(TWizardDlg* dialog);
  bool ConvertCloseQuery();

  std::unique_ptr<TConvertTypeOptions> FKind;
  std::unique_ptr<TWizardObjectFactory> FFactory;
  TConvertSessionObjectFactory& FNames;
  TSessionManager& FManager;
  QWidget* FParent;
  std::unique_ptr<TConvertUIPackage> FUIPackage;
  std::unique_ptr<TConvertSession> FSession;
  std::unique_ptr<TConvertSessionViewConfiguration> FViewConfiguration;
  std::vector<std::unique_ptr<TWizardDlg>> FDialogs;
  TWizardDlg* FTargetDlg = nullptr;
  TSummaryDlg* FSummaryDlg = nullptr;
  TConvertDlg* FConvertDlg = nullptr;
  QEventLoop* FLoop = nullptr;
  bool FClosing = false;
  bool FFinished = false;
  bool FCloseAfterRun = false;
  // The target step was shown: the user may have chosen a target.
  bool FTargetShown = false;
};
