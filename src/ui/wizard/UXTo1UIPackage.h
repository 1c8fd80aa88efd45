// The package of a session with one destination table (one-to-one and
// N-to-1): the session's areas plus the field grid and the preview (an
// empty package when the destination is not a table).
#pragma once

#include <memory>

#include "UConvertUIPackage.h"
#include "UFieldMapUIPackage.h"

class TXTo1UIPackage : public TConvertUIPackage {
 public:
  TXTo1UIPackage();
  ~TXTo1UIPackage() override;

  std::unique_ptr<TFieldMapUIPackage> FieldMapUIPackage;
  std::unique_ptr<TUIPackage> PreviewUIPackage;
};
