// The preview grid of the summary step: the source's sample rows headed by
// the destination fields they feed; columns of unselected source columns
// are hidden.
#pragma once

#include "UDataConvertController.h"

class TDestOptions;
class TSourceOptions;

class TGridPreviewController : public TDataConvertController {
 public:
  void SetSourceOptions(TSourceOptions* source) { FSource = source; }
  void SetDestOptions(TDestOptions* dest) { FDest = dest; }

  void CreateView() override;
  void LoadOptionsToView() override { Refresh(); }
  // Refills the grid from the sample and the field list.
  void Refresh();
  // Marks grid column (source column + 1) and scrolls it into view.
  void SelectColumn(int column);

 private:
  TSourceOptions* FSource = nullptr;
  TDestOptions* FDest = nullptr;
};
