/*
 * Fits the field grid to table destinations. The choices are the destination table's field names.
 * The check requires the effective update key to be the destination of some included row.
 */
#include "UTableFieldMapController.h"

#include "UFieldMapView.h"
#include "UMessageDlg.h"
#include "UTableDestOptions.h"

namespace {
// Null when the destination is not a table destination.
TTableDestOptions* TableDest(TDestOptions* dest) { return dynamic_cast<TTableDestOptions*>(dest); }
}  // namespace

TStringList TTableFieldMapController::DestFieldChoices() const {
  TTableDestOptions* dest = TableDest(Dest());
  return dest ? dest->AllFieldNames() : TStringList();
}

bool TTableFieldMapController::CheckOptions() {
  TTableDestOptions* dest = TableDest(Dest());
  // A destination that is not a table, or an empty update key, passes without checks.
  if (!dest) return true;
  const std::string key = dest->DestTableOptions().EffectiveUpdateKey();
  if (key.empty()) return true;
  TFieldMapView& view = FieldMapView();
  for (int r = 0; r < view.RowCount(); ++r)
    if (view.Included(r) && view.DestField(r) == key) return true;
  QWidget* grid = view.Package().grdFields;
  TMessageDlg::ShowMessage(grid->window(),
                           QString::fromStdString("Please check Update Key: " + key));
  // Focus goes to the grid so that the row can be changed.
  grid->setFocus();
  return false;
}
