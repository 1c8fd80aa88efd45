/*
 * Moves the row-selection type and the two counts between the options and the controls; the type
 * is stored as the combo box's text.
 */
#include "UConvertRowsSelectController.h"

#include "UConvertRowsSelectOptions.h"
#include "UConvertRowsSelectView.h"
#include "UStrUtils.h"

void TConvertRowsSelectController::CreateView() {
  SetView(std::make_unique<TConvertRowsSelectView>(PackageAs<TConvertRowsSelectUIPackage>()));
}

void TConvertRowsSelectController::SaveViewToOptions() {
  auto& options = OptionsAs<TConvertRowsSelectOptions>();
  auto& p = PackageAs<TConvertRowsSelectUIPackage>();
  options.LoadRowsType = p.cbbConvertRows->currentText().toStdString();
  // For example, type "All" saves 0 whatever the count control shows, while any other type saves
  // the spin box value.
  options.LoadRows = options.LoadRowsType == "All" ? 0 : p.edtConvertRows->value();
  options.SkipRows = p.edtSkipRows->value();
}

void TConvertRowsSelectController::LoadOptionsToView() {
  auto& options = OptionsAs<TConvertRowsSelectOptions>();
  auto& view = ViewAs<TConvertRowsSelectView>();
  auto& p = view.Package();
  TDataConvertView::TEventsOff off(&view);
  const int index = p.cbbConvertRows->findText(QString::fromStdString(options.LoadRowsType),
                                               Qt::MatchFixedString);
  // A stored type that matches no entry leaves the current entry selected.
  if (index >= 0) p.cbbConvertRows->setCurrentIndex(index);
  // For a part, the count controls are shown directly; otherwise their visibility is left as it
  // is.
  if (options.IsPart()) view.ShowCountControls(true);
  p.edtConvertRows->setValue(options.LoadRows);
  p.edtSkipRows->setValue(options.SkipRows);
}
