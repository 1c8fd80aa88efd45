// The wizard of tables to tables ("TableSetToTableSet"): Open Source (the
// tables to copy), Target (the destination schema and the load type of
// every table), Map (which table goes where, and each table's field map),
// Summary and Convert (progress per table; View Last shows the last table
// copied).
#pragma once

#include "UConvertWizard.h"

class TNToNWizard : public TConvertWizard {
 public:
  // kind: a tables-to-tables kind (copied); names and manager not owned.
  TNToNWizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
              TSessionManager& manager, QWidget* parent = nullptr);

  TWizardDlg* SourceDialog() const { return FSourceDlg; }
  TWizardDlg* MapDialog() const { return FMapDlg; }

 protected:
  void CreateSourceDialogs() override;
  void CreateMiddleDialogs() override;
  void FillStepNames() override;
  void InitUIPackages() override;
  // The destination's checks, then the map step.
  void TargetNext() override;

 private:
  // The choice saved (the map follows it) and checked; then the target.
  void SourceNext();
  // The map's checks (source, destination, fields), the map into the
  // options, then the summary.
  void MapNext();
  TWizardDlg* FSourceDlg = nullptr;
  TWizardDlg* FMapDlg = nullptr;
};
