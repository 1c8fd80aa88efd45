// The wizard of similar tables into one table ("TableSetToTable"): Open
// Source (the tables to copy), then as for one item: Target (the one table
// and the field grid of the first checked table, by whose column positions
// every table is copied), Summary and Convert (progress per table).
#pragma once

#include "UT1To1Wizard.h"

class TNTo1Wizard : public T1To1Wizard {
 public:
  // kind: a similar-tables kind (copied); names and manager not owned.
  TNTo1Wizard(const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
              TSessionManager& manager, QWidget* parent = nullptr);

 protected:
  void CreateSourceDialogs() override;
  void FillStepNames() override;

 private:
  // The choice saved and checked; the source pointed at the first checked
  // table (only that table is read), then the change reported, so that
  // the field grid shows its columns.
  void SourceSetNext();
};
