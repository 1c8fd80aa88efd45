// The wizard of one-item sessions ("TableToTable", "QueryToTable"):
// Source, Target (table and field grid), Summary (rows, errors, log file,
// preview) and Convert.
#pragma once

#include "UConvertWizard.h"

class T1To1Wizard : public TConvertWizard {
 public:
  // kind: a one-item kind (copied); names and manager not owned.
  T1To1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
              TSessionManager& manager, QWidget* parent = nullptr);

  TWizardDlg* SourceDialog() const { return FSourceDlg; }

 protected:
  // For a wizard of this shape whose source step differs: its constructor
  // calls Build itself.
  struct TDeferBuild {};
  T1To1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
              TSessionManager& manager, QWidget* parent, TDeferBuild);

  void CreateSourceDialogs() override;
  void FillStepNames() override;
  void InitUIPackages() override;
  // The destination's checks, the field grid's checks (with the update
  // key), the grid into the options, then the summary.
  void TargetNext() override;

 private:
  // The source's checks; a query typed but not yet run is run now; then
  // the target step.
  void SourceNext();

 protected:
  TWizardDlg* FSourceDlg = nullptr;
};
