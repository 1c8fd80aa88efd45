// A source page with its sample grid: the plain page of the source kind
// (the inner package, owned) and the optional grid grdData.
#pragma once

#include <QTableWidget>
#include <memory>

#include "UUIPackage.h"

class TShowDataSourceUIPackage : public TUIPackage {
 public:
  TShowDataSourceUIPackage();
  ~TShowDataSourceUIPackage() override;

  void SetInner(std::unique_ptr<TUIPackage> inner) { FInner = std::move(inner); }
  TUIPackage* Inner() const { return FInner.get(); }
  // The inner package first, then the grid.
  void InitByForm(QWidget* form) override;

  QTableWidget* grdData = nullptr;

 private:
  std::unique_ptr<TUIPackage> FInner;
};
