// The wizard of similar tables into one table ("TableSetToTable"): Open
// Source (the tables to copy), Target (the one table and the field grid of
// the first checked table, by whose column positions every table is
// copied), Summary and Convert (progress per table).
#pragma once

#include "UConvertWizard.h"

class TNTo1Wizard : public TConvertWizard {
 public:
  // kind: a similar-tables kind (copied); names and manager not owned.
  TNTo1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
              TSessionManager& manager, QWidget* parent = nullptr);

  TWizardDlg* SourceDialog() const { return FSourceDlg; }

 protected:
  void CreateSourceDialogs() override;
  void FillStepNames() override;
  void InitUIPackages() override;
  // The table's checks, the field grid's checks, the grid into the
  // options, then the summary.
  void TargetNext() override;

 private:
  // The choice saved and checked; the source pointed at the first checked
  // table (only that table is read), then the change reported, so that
  // the field grid shows its columns.
  void SourceNext();
  TWizardDlg* FSourceDlg = nullptr;
};
