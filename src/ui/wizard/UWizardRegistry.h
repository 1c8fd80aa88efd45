// The one place that says which wizard class edits a session kind: each
// wizard class registers the ConvertType texts it serves (in
// RegisterWizardClasses), and the main window's starts create wizards only
// through here. A kind nobody registered has no wizard in this build.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QWidget;
class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TConvertWizard;
class TSessionManager;

class TWizardRegistry {
 public:
  using TCreate = std::function<std::unique_ptr<TConvertWizard>(
      const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
      TSessionManager& manager, QWidget* parent)>;

  // Registering a kind again replaces its class.
  static void Register(const std::string& convertType, TCreate create);
  template <class T>
  static void RegisterClass(const std::string& convertType) {
    Register(convertType, [](const TConvertTypeOptions& kind, TConvertSessionObjectFactory& names,
                             TSessionManager& manager, QWidget* parent) {
      return std::unique_ptr<TConvertWizard>(new T(kind, names, manager, parent));
    });
  }
  // Forgets a kind (tests that show the window without a wizard).
  static void Unregister(const std::string& convertType);
  static bool IsRegistered(const std::string& convertType);

  // A wizard of the kind; a kind without one raises "There is no wizard for
  // " + ConvertType + " sessions in this version of Tabulo. ...".
  static std::unique_ptr<TConvertWizard> NewWizard(const TConvertTypeOptions& kind,
                                                   TConvertSessionObjectFactory& names,
                                                   TSessionManager& manager, QWidget* parent);
  static std::string MissingWizardText(const std::string& convertType);
};
