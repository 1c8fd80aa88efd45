/*
 * Picks and creates the objects of a convert session from its convert type: control packages,
 * controllers, the view configuration and each step's form. Class names come from the session
 * object factory by item kind and a role suffix, and the class registry creates them; a set kind
 * is looked up by the kind of its items. Many-to-many sessions get an item map, while others get
 * an empty package or a null controller. Only a "Table" destination has a field map and a grid
 * preview.
 */
#include "UWizardObjectFactory.h"

#include "UConvertExecuteAllUIPackage.h"
#include "UConvertExecuteUIPackage.h"
#include "UConvertSession.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UException.h"
#include "UGridPreviewController.h"
#include "UGridPreviewUIPackage.h"
#include "UItemMapUIPackage.h"
#include "UNItemConvertSessionExecuteController.h"
#include "UNItemDestSetController.h"
#include "UNItemSourceSetController.h"
#include "UNTo1ItemDestSetController.h"
#include "UNToNItemMapController.h"
#include "UNullItemMapController.h"
#include "UOpenQueryDlg.h"
#include "UOpenTableDlg.h"
#include "UOutputAllDlg.h"
#include "UOutputDlg.h"
#include "UPreviewSummaryDlg.h"
#include "URttiUtil.h"
#include "USelectDestDBSchemaDlg.h"
#include "USelectSourceDBSchemaDlg.h"
#include "USetTableDlg.h"
#include "UShowDataSourceController.h"
#include "UShowDataSourceUIPackage.h"
#include "USimpleSummaryDlg.h"
#include "UT1ItemDestSetController.h"
#include "UT1ItemSourceSetController.h"
#include "UTableDestController.h"
#include "UTableFieldMapController.h"
#include "UXTo1ConvertSessionViewConfiguration.h"
#include "UXTo1UIPackage.h"
#include "UXToNConvertSessionViewConfiguration.h"

namespace {
// The short name is qualified first, then created by the registry and returned as T.
template <class T>
std::unique_ptr<T> CreateByName(const std::string& className) {
  return TRttiUtil::CreateObjectAs<T>(TConvertSessionObjectFactory::QualifiedClassName(className));
}
}  // namespace

TWizardObjectFactory::TWizardObjectFactory(TConvertSessionObjectFactory& names) : FNames(names) {}

// Always throws. For operation "NewFieldMapController" the text is
// "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: " followed by the
// kind's text.
void TWizardObjectFactory::KindError(const char* operation, const TConvertTypeOptions& kind) {
  throw Exception(std::string("TConvertSessionObjectFactory.") + operation +
                  " Error ConvertTypeOptions: " + kind.ToText());
}

// The four area packages are filled in for either package type. The preview is set only when the
// dynamic_cast finds a TXTo1UIPackage, so many-to-many sessions get none.
std::unique_ptr<TConvertUIPackage> TWizardObjectFactory::NewConvertUIPackage(
    const TConvertTypeOptions& kind) {
  std::unique_ptr<TConvertUIPackage> package;
  if (kind.IsNToN())
    package = std::make_unique<TConvertUIPackage>();
  else
    package = std::make_unique<TXTo1UIPackage>();
  package->SourceAreaUIPackage = NewSourceAreaUIPackage(kind);
  package->DestAreaUIPackage = NewDestAreaUIPackage(kind);
  package->ItemMapUIPackage = NewItemMapUIPackage(kind);
  package->ConvertExecuteUIPackage = NewExecuteUIPackage(kind);
  if (auto* xTo1 = dynamic_cast<TXTo1UIPackage*>(package.get()))
    xTo1->PreviewUIPackage = NewPreviewUIPackage(kind);
  return package;
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewSourceAreaUIPackage(
    const TConvertTypeOptions& kind) {
  // A set source takes its package by the kind of its items, with the "SourceSetChoiceUIPackage"
  // role; a single source goes by its own kind.
  if (TConvertTypeOptions::IsSetType(kind.SourceType))
    return CreateByName<TUIPackage>(FNames.GetSourceTypeClass(
        TConvertTypeOptions::ItemTypeOfSet(kind.SourceType), "SourceSetChoiceUIPackage"));
  return NewSourceUIPackage(kind.SourceType);
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewDestAreaUIPackage(
    const TConvertTypeOptions& kind) {
  if (TConvertTypeOptions::IsSetType(kind.DestType))
    return CreateByName<TUIPackage>(FNames.GetDestTypeClass(
        TConvertTypeOptions::ItemTypeOfSet(kind.DestType), "DestSetContainUIPackage"));
  return NewDestUIPackage(kind.DestType);
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewItemMapUIPackage(
    const TConvertTypeOptions& kind) {
  // Only many-to-many sessions have an item map step; others get an empty package whose InitByForm
  // does nothing.
  if (kind.IsNToN()) return std::make_unique<TItemMapUIPackage>();
  return std::make_unique<TPartUIPackage>();
}

std::unique_ptr<TConvertExecuteUIPackage> TWizardObjectFactory::NewExecuteUIPackage(
    const TConvertTypeOptions& kind) {
  // The execute package depends on the source alone: a set source gets TConvertExecuteAllUIPackage
  // whatever the destination.
  if (TConvertTypeOptions::IsSetType(kind.SourceType))
    return std::make_unique<TConvertExecuteAllUIPackage>();
  return std::make_unique<TConvertExecuteUIPackage>();
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewPreviewUIPackage(
    const TConvertTypeOptions& kind) {
  // The comparison is exact, so only the "Table" destination kind gets a grid preview package.
  if (kind.DestType == "Table") return std::make_unique<TGridPreviewUIPackage>();
  return std::make_unique<TPartUIPackage>();
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewSourceUIPackage(const std::string& itemKind) {
  const std::string name = FNames.GetSourceTypeClass(itemKind, "SourceUIPackage");
  auto package = CreateByName<TUIPackage>(name);
  // A show-data-source package wraps the package of its origin kind, built by this same function.
  // Wrapping therefore nests until a created package is not a TShowDataSourceUIPackage.
  if (auto* show = dynamic_cast<TShowDataSourceUIPackage*>(package.get()))
    show->SetInner(NewSourceUIPackage(TConvertSessionObjectFactory::OriginKind(itemKind)));
  return package;
}

std::unique_ptr<TUIPackage> TWizardObjectFactory::NewDestUIPackage(const std::string& itemKind) {
  return CreateByName<TUIPackage>(FNames.GetDestTypeClass(itemKind, "DestUIPackage"));
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewSourceSetController(
    const TConvertTypeOptions& kind) {
  // A set source gets a set controller holding a choice controller made for its item kind. A
  // single source gets a one-item set around its own source controller.
  if (TConvertTypeOptions::IsSetType(kind.SourceType)) {
    auto set = std::make_unique<TNItemSourceSetController>();
    set->SetChoiceController(CreateByName<TDataConvertController>(FNames.GetSourceTypeClass(
        TConvertTypeOptions::ItemTypeOfSet(kind.SourceType), "SourceSetChoiceController")));
    return set;
  }
  auto controller = std::make_unique<T1ItemSourceSetController>();
  controller->SetSourceController(NewSourceController(kind.SourceType));
  return controller;
}

std::unique_ptr<TDestSetController> TWizardObjectFactory::NewDestSetController(
    const TConvertTypeOptions& kind) {
  if (TConvertTypeOptions::IsSetType(kind.DestType)) {
    auto set = std::make_unique<TNItemDestSetController>();
    set->SetContainController(CreateByName<TDataConvertController>(FNames.GetDestTypeClass(
        TConvertTypeOptions::ItemTypeOfSet(kind.DestType), "DestSetContainController")));
    return set;
  }
  // An N-to-1 single destination gets its own subclass; both kinds are handled through the
  // T1ItemDestSetController interface.
  std::unique_ptr<T1ItemDestSetController> controller =
      kind.IsNTo1() ? std::make_unique<TNTo1ItemDestSetController>()
                    : std::make_unique<T1ItemDestSetController>();
  std::unique_ptr<TDataConvertController> dest = NewDestController(kind.DestType);
  // The destination controller must be a TTableDestController. release runs only after the cast
  // returns, so if the cast raises, dest still owns and frees the controller; after that the new
  // unique_ptr alone owns it.
  auto* table = TRttiUtil::CheckedCast<TTableDestController>(dest.get());
  dest.release();
  controller->SetDestController(std::unique_ptr<TTableDestController>(table));
  return controller;
}

std::unique_ptr<TItemMapController> TWizardObjectFactory::NewItemMapController(
    const TConvertTypeOptions& kind) {
  // Same split as NewItemMapUIPackage, which keeps the controller matched with its package.
  if (kind.IsNToN()) return std::make_unique<TNToNItemMapController>();
  return std::make_unique<TNullItemMapController>();
}

std::unique_ptr<TConvertSessionExecuteController> TWizardObjectFactory::NewExcuteController(
    const TConvertTypeOptions& kind) {
  if (TConvertTypeOptions::IsSetType(kind.SourceType))
    return std::make_unique<TNItemConvertSessionExecuteController>();
  return std::make_unique<TConvertSessionExecuteController>();
}

std::unique_ptr<TFieldMapController> TWizardObjectFactory::NewFieldMapController(
    const TConvertTypeOptions& kind) {
  // Only a "Table" destination has a field map; KindError throws, so nothing is created for other
  // kinds.
  if (kind.DestType != "Table") KindError("NewFieldMapController", kind);
  auto controller = std::make_unique<TTableFieldMapController>();
  // The setting comes from the session object factory's ShowNullIfColumn.
  controller->SetShowNullIf(FNames.ShowNullIfColumn());
  return controller;
}

std::unique_ptr<TGridPreviewController> TWizardObjectFactory::NewPreviewController(
    const TConvertTypeOptions& kind) {
  // Other destinations get nullptr here instead of an exception, so callers must allow for a
  // missing preview.
  if (kind.DestType != "Table") return nullptr;
  return std::make_unique<TGridPreviewController>();
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewSourceController(
    const std::string& itemKind) {
  const std::string name = FNames.GetSourceTypeClass(itemKind, "SourceController");
  auto controller = CreateByName<TDataConvertController>(name);
  // As with source packages, a show-data-source controller gets an inner controller for its origin
  // kind, built by this same function.
  if (auto* show = dynamic_cast<TShowDataSourceController*>(controller.get()))
    show->SetInner(NewSourceController(TConvertSessionObjectFactory::OriginKind(itemKind)));
  return controller;
}

std::unique_ptr<TDataConvertController> TWizardObjectFactory::NewDestController(
    const std::string& itemKind) {
  return CreateByName<TDataConvertController>(FNames.GetDestTypeClass(itemKind, "DestController"));
}

std::unique_ptr<TConvertSessionViewConfiguration> TWizardObjectFactory::NewViewConfiguration(
    TConvertSession& session, TConvertUIPackage& package, TSessionManager& manager) {
  const TConvertTypeOptions& kind = session.ConvertTypeOptions();
  // The configuration type follows the session's own convert type; both types get the same
  // session, package, this factory and manager.
  if (kind.IsNToN())
    return std::make_unique<TXToNConvertSessionViewConfiguration>(session, package, *this, manager);
  return std::make_unique<TXTo1ConvertSessionViewConfiguration>(session, package, *this, manager);
}

std::unique_ptr<TWizardDlg> TWizardObjectFactory::CreateWizardDialog(const std::string& itemKind,
                                                                     const std::string& dialogKind,
                                                                     QWidget* parent) {
  // Each form is picked by the pair of dialog kind and item kind. Pairs not listed fall through to
  // the exception at the end.
  if (dialogKind == "Source" && itemKind == "Table") return std::make_unique<TOpenTableDlg>(parent);
  if (dialogKind == "Source" && itemKind == "Query") return std::make_unique<TOpenQueryDlg>(parent);
  if (dialogKind == "SourceSet" && itemKind == "TableSet")
    return std::make_unique<TSelectSourceDBSchemaDlg>(parent);
  if (dialogKind == "Dest" && itemKind == "Table") return std::make_unique<TSetTableDlg>(parent);
  if (dialogKind == "DestSet" && itemKind == "TableSet")
    return std::make_unique<TSelectDestDBSchemaDlg>(parent);
  if (dialogKind == "Summary")
    return itemKind == "Table"
               ? std::unique_ptr<TWizardDlg>(std::make_unique<TPreviewSummaryDlg>(parent))
               : std::make_unique<TSimpleSummaryDlg>(parent);
  if (dialogKind == "Convert")
    return itemKind.find("Set") == std::string::npos
               ? std::unique_ptr<TWizardDlg>(std::make_unique<TOutputDlg>(parent))
               : std::make_unique<TOutputAllDlg>(parent);
  throw Exception("Error ItemType/DlgType: " + itemKind + "/" + dialogKind);
}
