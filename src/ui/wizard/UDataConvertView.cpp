#include "UDataConvertView.h"

#include <QObject>
#include <QWidget>
#include <cstddef>

#include "UActionGuard.h"
#include "UMessageDlg.h"

TDataConvertView::~TDataConvertView() { EnableEvents(); }

void TDataConvertView::RegisterEvent(QObject* control, const std::string& eventName) {
  if (!control) return;
  // Controls made again (the field grid's rows) leave their old entries.
  for (size_t i = FControls.size(); i-- > 0;)
    if (!FControls[i]) {
      FControls.erase(FControls.begin() + std::ptrdiff_t(i));
      FEventNames.erase(FEventNames.begin() + std::ptrdiff_t(i));
    }
  FEventNames.push_back(control->objectName().toStdString() + "." + eventName);
  FControls.emplace_back(control);
}

void TDataConvertView::DisableEvents() {
  if (FDisabled) return;
  for (const QPointer<QObject>& control : FControls)
    if (control) FBlocked.push_back({control, control->blockSignals(true)});
  FDisabled = true;
}

void TDataConvertView::EnableEvents() {
  // A control deleted meanwhile has nothing left to unblock.
  for (const auto& [control, wasBlocked] : FBlocked)
    if (control) control->blockSignals(wasBlocked);
  FBlocked.clear();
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
