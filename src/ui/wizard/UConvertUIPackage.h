// The package of a whole session: one area package per part of the
// session, each made by the window-side factory for the session's kind.
// InitByForm binds all areas to one form (source, destination, item map,
// rows select, execute, misc); the wizards bind each area to its own step
// instead.
#pragma once

#include <memory>

#include "UConvertExecuteUIPackage.h"
#include "UConvertMiscUIPackage.h"
#include "UConvertRowsSelectUIPackage.h"
#include "UUIPackage.h"

class TConvertUIPackage : public TUIPackage {
 public:
  TConvertUIPackage();
  ~TConvertUIPackage() override;

  // A missing area raises "TConvertUIPackage.InitByForm, " + area + "=nil".
  void InitByForm(QWidget* form) override;

  std::unique_ptr<TUIPackage> SourceAreaUIPackage;
  std::unique_ptr<TUIPackage> DestAreaUIPackage;
  std::unique_ptr<TUIPackage> ItemMapUIPackage;
  std::unique_ptr<TConvertRowsSelectUIPackage> RowsSelectUIPackage;
  std::unique_ptr<TConvertExecuteUIPackage> ConvertExecuteUIPackage;
  std::unique_ptr<TConvertMiscUIPackage> MiscUIPackage;
};
