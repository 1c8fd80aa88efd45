// The base of every view: it wraps the controls of one package, reports
// user changes through OnChange, and can silence the controls whose events
// it registered while options are loaded into them.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWidget;

class TDataConvertView {
 public:
  TDataConvertView() = default;
  virtual ~TDataConvertView();
  TDataConvertView(const TDataConvertView&) = delete;
  TDataConvertView& operator=(const TDataConvertView&) = delete;

  // Registers a control whose events must be silent while options load;
  // the entry is named control name + "." + eventName.
  void RegisterEvent(QObject* control, const std::string& eventName);
  // Blocks the signals of every registered control until EnableEvents
  // (the signal blocker of the window library, kept per control).
  void DisableEvents();
  void EnableEvents();
  bool EventsDisabled() const { return FDisabled; }
  const std::vector<std::string>& RegisteredEvents() const { return FEventNames; }

  // Calls OnChange when set; a failure goes to the application's
  // exception handling.
  void NotifyChange(QObject* sender);
  // True by default; a concrete view shows its message, focuses the
  // offending control and answers false.
  virtual bool Validate() { return true; }

  std::function<void(QObject* sender)> OnChange;

  // Disables the view's events for its lifetime: the load pattern of
  // every controller.
  class TEventsOff {
   public:
    explicit TEventsOff(TDataConvertView* view);
    ~TEventsOff();
    TEventsOff(const TEventsOff&) = delete;
    TEventsOff& operator=(const TEventsOff&) = delete;

   private:
    TDataConvertView* FView;
    bool FWasDisabled;
  };

 protected:
  // The context of the view's signal connections: they end with the view,
  // so a control that outlives it calls nothing that is gone.
  QObject* Context() const { return FContext.get(); }
  // Shows message through the message-box seam, focuses control (when
  // given) and answers false: the end of a failing Validate.
  static bool Refuse(QWidget* control, const std::string& message);

 private:
  std::unique_ptr<QObject> FContext = std::make_unique<QObject>();
  std::vector<std::string> FEventNames;
  std::vector<QPointer<QObject>> FControls;
  // The blocked controls with the state they had before.
  std::vector<std::pair<QPointer<QObject>, bool>> FBlocked;
  bool FDisabled = false;
};
