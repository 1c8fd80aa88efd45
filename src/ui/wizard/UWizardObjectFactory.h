// The window rows of the session object factory: the control packages,
// controllers and step dialogs of a session kind. Kind-dependent classes
// come from the session object factory's name table ("SourceUIPackage",
// "SourceController", "DestUIPackage", "DestController" per item kind) and
// are created by name through the class registry (RegisterWizardClasses);
// the rest follows the kind's shape (one-to-one, N-to-1, N-to-N).
//
// A kind whose windows do not exist raises "TConvertSessionObjectFactory."
// + operation + " Error ConvertTypeOptions: " + the kind's text.
#pragma once

#include <memory>
#include <string>

class QWidget;
class TConvertExecuteUIPackage;
class TConvertSessionExecuteController;
class TConvertSession;
class TConvertSessionObjectFactory;
class TConvertSessionViewConfiguration;
class TConvertTypeOptions;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TFieldMapController;
class TGridPreviewController;
class TItemMapController;
class TSessionManager;
class TUIPackage;
class TWizardDlg;

class TWizardObjectFactory {
 public:
  // names: the session object factory whose tables name the classes (not
  // owned).
  explicit TWizardObjectFactory(TConvertSessionObjectFactory& names);

  // The package of the whole session with every area made.
  std::unique_ptr<TConvertUIPackage> NewConvertUIPackage(const TConvertTypeOptions& kind);
  std::unique_ptr<TUIPackage> NewSourceAreaUIPackage(const TConvertTypeOptions& kind);
  std::unique_ptr<TUIPackage> NewDestAreaUIPackage(const TConvertTypeOptions& kind);
  std::unique_ptr<TUIPackage> NewItemMapUIPackage(const TConvertTypeOptions& kind);
  std::unique_ptr<TConvertExecuteUIPackage> NewExecuteUIPackage(const TConvertTypeOptions& kind);
  // The grid preview for a table destination, else an empty package.
  std::unique_ptr<TUIPackage> NewPreviewUIPackage(const TConvertTypeOptions& kind);
  // By name; "ShowDataSourceUIPackage" wraps the kind's "_Origin" page.
  std::unique_ptr<TUIPackage> NewSourceUIPackage(const std::string& itemKind);
  std::unique_ptr<TUIPackage> NewDestUIPackage(const std::string& itemKind);

  std::unique_ptr<TDataConvertController> NewSourceSetController(const TConvertTypeOptions& kind);
  std::unique_ptr<TDestSetController> NewDestSetController(const TConvertTypeOptions& kind);
  std::unique_ptr<TItemMapController> NewItemMapController(const TConvertTypeOptions& kind);
  std::unique_ptr<TConvertSessionExecuteController> NewExcuteController(
      const TConvertTypeOptions& kind);
  std::unique_ptr<TFieldMapController> NewFieldMapController(const TConvertTypeOptions& kind);
  std::unique_ptr<TGridPreviewController> NewPreviewController(const TConvertTypeOptions& kind);
  // By name; "ShowDataSourceController" wraps the kind's "_Origin"
  // controller.
  std::unique_ptr<TDataConvertController> NewSourceController(const std::string& itemKind);
  std::unique_ptr<TDataConvertController> NewDestController(const std::string& itemKind);

  // The controllers of a session's windows, built and bound to package
  // (none owned).
  std::unique_ptr<TConvertSessionViewConfiguration> NewViewConfiguration(TConvertSession& session,
                                                                         TConvertUIPackage& package,
                                                                         TSessionManager& manager);

  // The step dialog of an item kind and step kind ("Source", "Dest",
  // "Summary", "Convert", ...); any other pair raises "Error ItemType/
  // DlgType: " + item kind + "/" + step kind.
  std::unique_ptr<TWizardDlg> CreateWizardDialog(const std::string& itemKind,
                                                 const std::string& dialogKind,
                                                 QWidget* parent = nullptr);

  TConvertSessionObjectFactory& Names() const { return FNames; }

 private:
  [[noreturn]] static void KindError(const char* operation, const TConvertTypeOptions& kind);
  TConvertSessionObjectFactory& FNames;
};
