// The view configuration of a session with one destination table: the
// field grid (refilled and mapped again on every source or destination
// change) and the summary's preview, which follows the grid.
#pragma once

#include <memory>

#include "UConvertSessionViewConfiguration.h"

class TFieldMapController;
class TGridPreviewController;

class TXTo1ConvertSessionViewConfiguration : public TConvertSessionViewConfiguration {
 public:
  // The package must be a TXTo1UIPackage.
  TXTo1ConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package,
                                       TWizardObjectFactory& factory, TSessionManager& manager);
  ~TXTo1ConvertSessionViewConfiguration() override;

  void SourceChanged() override;
  void DestChanged() override;

  TFieldMapController& FieldMapController() const { return *FFieldMap; }
  // Null when the destination is not a table.
  TGridPreviewController* PreviewController() const { return FPreview.get(); }

 protected:
  void AddExtraControllers() override;
  void AttachExtraOptions() override;
  void BindExtraUI() override;

 private:
  void RefreshPreview();
  std::unique_ptr<TFieldMapController> FFieldMap;
  std::unique_ptr<TGridPreviewController> FPreview;
};
