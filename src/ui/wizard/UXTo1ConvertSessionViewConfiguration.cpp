/*
 * Adds the field-map controller and the optional preview controller to the base view
 * configuration. It hands both the source and destination options of the session, binds them to
 * the TXTo1UIPackage areas, and keeps the preview in step with the field grid. The preview
 * controller may be null, so every use checks it first.
 */
#include "UXTo1ConvertSessionViewConfiguration.h"

#include "UConvertSession.h"
#include "UDestSetOptions.h"
#include "UFieldMapController.h"
#include "UFieldMapView.h"
#include "UGridPreviewController.h"
#include "USourceSetOptions.h"
#include "UWizardObjectFactory.h"
#include "UXTo1UIPackage.h"

TXTo1ConvertSessionViewConfiguration::TXTo1ConvertSessionViewConfiguration(
    TConvertSession& session, TConvertUIPackage& package, TWizardObjectFactory& factory,
    TSessionManager& manager)
    : TConvertSessionViewConfiguration(session, package, factory, manager) {
  // Build is called in this constructor, once the object is of this class, so any virtual hook
  // Build calls reaches the overrides below.
  Build();
}

TXTo1ConvertSessionViewConfiguration::~TXTo1ConvertSessionViewConfiguration() = default;

void TXTo1ConvertSessionViewConfiguration::AddExtraControllers() {
  const TConvertTypeOptions& kind = Session().ConvertTypeOptions();
  FFieldMap = Factory().NewFieldMapController(kind);
  // Any change to the field map redraws the preview.
  FFieldMap->OnChange = [this](QObject*) { RefreshPreview(); };
  AddController(FFieldMap.get());
  FPreview = Factory().NewPreviewController(kind);
  if (FPreview) AddController(FPreview.get());
}

void TXTo1ConvertSessionViewConfiguration::AttachExtraOptions() {
  TSourceOptions* source = &Session().SourceSetOptions().SourceOptions();
  TDestOptions* dest = &Session().DestSetOptions().DestOptions();
  FFieldMap->SetFieldMapSource(source);
  FFieldMap->SetDestOptions(dest);
  if (FPreview) {
    FPreview->SetSourceOptions(source);
    FPreview->SetDestOptions(dest);
  }
}

void TXTo1ConvertSessionViewConfiguration::BindExtraUI() {
  // This relies on the package being a TXTo1UIPackage, as the constructor requires.
  auto& package = static_cast<TXTo1UIPackage&>(Package());
  FFieldMap->InitUI(package.FieldMapUIPackage.get());
  if (FPreview) {
    FPreview->InitUI(package.PreviewUIPackage.get());
    // Entering a grid row selects the preview column one above it: row 2 selects column 3.
    FFieldMap->FieldMapView().OnRowEntered = [this](int row) { FPreview->SelectColumn(row + 1); };
  }
}

void TXTo1ConvertSessionViewConfiguration::SourceChanged() {
  // The base runs first, then the field grid, so the preview refresh that follows sees the fields
  // that were mapped again.
  TConvertSessionViewConfiguration::SourceChanged();
  FFieldMap->SourceChanged();
  RefreshPreview();
}

void TXTo1ConvertSessionViewConfiguration::DestChanged() {
  TConvertSessionViewConfiguration::DestChanged();
  FFieldMap->DestChanged();
  RefreshPreview();
}

void TXTo1ConvertSessionViewConfiguration::RefreshPreview() {
  if (FPreview) FPreview->Refresh();
}
