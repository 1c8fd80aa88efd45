#include "UDataConvertView.h"

#include <QObject>
#include <QWidget>

#include "UActionGuard.h"
#include "UMessageDlg.h"

TDataConvertView::~TDataConvertView() = default;

void TDataConvertView::RegisterEvent(QObject* control, const std::string& eventName) {
  if (!control) return;
  FEventNames.push_back(control->objectName().toStdString() + "." + eventName);
  FControls.emplace_back(control);
}

void TDataConvertView::DisableEvents() {
  if (FDisabled) return;
  for (const QPointer<QObject>& control : FControls)
    if (control) FBlockers.emplace_back(control.data());
  FDisabled = true;
}

void TDataConvertView::EnableEvents() {
  FBlockers.clear();
  FDisabled = false;
}

void TDataConvertView::NotifyChange(QObject* sender) {
  // A change runs inside a window event: a failure (a query that does not
  // run) is reported, not thrown through the window system.
  if (OnChange) TActionGuard::Run([&] { OnChange(sender); });
}

bool TDataConvertView::Refuse(QWidget* control, const std::string& message) {
  TMessageDlg::ShowMessage(control ? control->window() : nullptr, QString::fromStdString(message));
  if (control) control->setFocus();
  return false;
}

TDataConvertView::TEventsOff::TEventsOff(TDataConvertView* view)
    : FView(view), FWasDisabled(view && view->EventsDisabled()) {
  if (FView) FView->DisableEvents();
}

TDataConvertView::TEventsOff::~TEventsOff() {
  if (FView && !FWasDisabled) FView->EnableEvents();
}
