/*
 * Puts the rows-select controls in their start state and ties each one to a change notification.
 * Choosing any entry after the first also shows the count controls.
 */
#include "UConvertRowsSelectView.h"

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package)
    : FPackage(package) {
  RegisterEvent(FPackage.cbbConvertRows, "OnChange");
  RegisterEvent(FPackage.edtConvertRows, "OnChange");
  RegisterEvent(FPackage.edtSkipRows, "OnChange");
  {
    // The start state is set with events off and before the connections are made, so it reports no
    // change.
    TEventsOff off(this);
    FPackage.cbbConvertRows->setCurrentIndex(0);
    ShowCountControls(false);
  }
  QObject::connect(FPackage.cbbConvertRows, &QComboBox::currentIndexChanged, Context(),
                   [this](int index) {
                     // Any entry after the first shows the counts; index 0, or -1 for no
                     // selection, hides them.
                     ShowCountControls(index > 0);
                     NotifyChange(FPackage.cbbConvertRows);
                   });
  QObject::connect(FPackage.edtConvertRows, &QSpinBox::valueChanged, Context(),
                   [this] { NotifyChange(FPackage.edtConvertRows); });
  QObject::connect(FPackage.edtSkipRows, &QSpinBox::valueChanged, Context(),
                   [this] { NotifyChange(FPackage.edtSkipRows); });
}

void TConvertRowsSelectView::ShowCountControls(bool show) {
  FPackage.edtConvertRows->setVisible(show);
  FPackage.edtSkipRows->setVisible(show);
  FPackage.lblSkipRows->setVisible(show);
}
