// The radio group of the load type: its entries' texts, the one chosen.
#pragma once

#include <string>
#include <vector>

#include "UDataConvertView.h"

class QRadioButton;
class TDestBatchDBUIPackage;

class TDestBatchDBView : public TDataConvertView {
 public:
  explicit TDestBatchDBView(TDestBatchDBUIPackage& package);

  // The chosen entry's text; empty when none is chosen.
  std::string LoadType() const;
  // Chooses the entry of that text (ignoring case); no match chooses none.
  void SelectLoadType(const std::string& text);
  bool IncrementalIntegerKey() const;
  void SetIncrementalIntegerKey(bool on);
  // No entry chosen: "Please select import type."; the incremental choice
  // goes with Append only.
  bool Validate() override;

 private:
  TDestBatchDBUIPackage& FPackage;
  std::vector<QRadioButton*> FRadios;
};
