// The base of every controller: it copies values between one option object
// and its view, validates input and reports changes. Controllers nest: a
// composite owns its sub-controllers and lists them in SubControllers, in
// the order in which they load, save and check.
//
// Call order: SetOptions, then InitUI(package) (CreateView,
// InitUIForSubControllers), then LoadSessionOptions / SaveSessionOptions /
// CheckInput as the wizard needs. Loading never fires change handlers: a
// concrete LoadOptionsToView sets its controls with the view's events off.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "UDataConvertModel.h"
#include "UDataConvertView.h"
#include "UObject.h"
#include "UUIPackage.h"

class TDataConvertController : public TObject {
 public:
  TDataConvertController();
  ~TDataConvertController() override;

  virtual void SaveViewToOptions() {}
  virtual void LoadOptionsToView() {}
  virtual void CreateView() {}
  // A composite must override this to bind its sub-controllers; the base
  // raises "Should inherited InitUIForSubControllers for " + class name when
  // there are any.
  virtual void InitUIForSubControllers();
  virtual bool CheckOptions() { return true; }
  virtual void SetOptions(TDataConvertModel* options) { FOptions = options; }
  // Whether the controls hold input that is not in the options yet and
  // that only reaches them on request (a query typed but not run); the
  // base asks the sub-controllers.
  virtual bool HasUnsavedInput() const;
  // Brings the options' derived state up to date after a change: their
  // PrepareConvert in the base.
  virtual void PrepareOptions();

  // Stores the package, creates the view, routes its changes to
  // ViewChanged and binds the sub-controllers.
  void InitUI(TUIPackage* package);
  // SaveViewToOptions, then DoChange.
  void ViewChanged(QObject* sender);
  // Only when OnChange is set: PrepareOptions, then OnChange(sender).
  void DoChange(QObject* sender);
  // LoadOptionsToView, then each sub-controller in order. A failure is
  // logged ("Class: " + class name + ".LoadSessionOptions, " + message)
  // and raised as "Can not load session".
  void LoadSessionOptions();
  // Each sub-controller first, then SaveViewToOptions; failures as for
  // loading, raised as "Can not save session".
  void SaveSessionOptions();
  // The view's Validate, CheckOptions, then each sub-controller's
  // CheckInput; stops at the first false.
  bool CheckInput();
  // SaveSessionOptions, then DoChange with no sender.
  void SaveAndNotify();

  TDataConvertModel* Options() const { return FOptions; }
  TUIPackage* Package() const { return FPackage; }
  TDataConvertView* View() const { return FView.get(); }
  const std::vector<TDataConvertController*>& SubControllers() const { return FSubControllers; }

  std::function<void(QObject* sender)> OnChange;

 protected:
  void SetView(std::unique_ptr<TDataConvertView> view) { FView = std::move(view); }
  // Lists a sub-controller that the derived class owns.
  void AddSubController(TDataConvertController* controller) {
    FSubControllers.push_back(controller);
  }
  template <class T>
  T& OptionsAs() const {
    return *TRttiUtil::CheckedCast<T>(FOptions);
  }
  template <class T>
  T& PackageAs() const {
    return *TRttiUtil::CheckedCast<T>(FPackage);
  }
  template <class T>
  T& ViewAs() const {
    return *static_cast<T*>(FView.get());
  }

 private:
  TDataConvertModel* FOptions = nullptr;
  TUIPackage* FPackage = nullptr;
  std::unique_ptr<TDataConvertView> FView;
  std::vector<TDataConvertController*> FSubControllers;
};
