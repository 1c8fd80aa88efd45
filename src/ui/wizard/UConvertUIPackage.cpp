/*
 * Holds a session's area packages and binds them all to one form. Before an area is bound, it is
 * checked to have been set.
 */
#include "UConvertUIPackage.h"

// Only the rows-select and misc areas are made here. The other four stay null until the factory
// fills them.
TConvertUIPackage::TConvertUIPackage()
    : RowsSelectUIPackage(std::make_unique<TConvertRowsSelectUIPackage>()),
      MiscUIPackage(std::make_unique<TConvertMiscUIPackage>()) {}

TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::InitByForm(QWidget* form) {
  auto need = [](TUIPackage* area, const char* name) {
    if (!area) throw Exception(std::string("TConvertUIPackage.InitByForm, ") + name + "=nil");
    return area;
  };
  need(SourceAreaUIPackage.get(), "SourceAreaUIPackage")->InitByForm(form);
  need(DestAreaUIPackage.get(), "DestAreaUIPackage")->InitByForm(form);
  need(ItemMapUIPackage.get(), "ItemMapUIPackage")->InitByForm(form);
  RowsSelectUIPackage->InitByForm(form);
  need(ConvertExecuteUIPackage.get(), "ConvertExecuteUIPackage")->InitByForm(form);
  MiscUIPackage->InitByForm(form);
}
