// The field grid of one destination table and its Select All / Select None buttons.
#pragma once

#include "UUIPackage.h"

#include <QPushButton>
#include <QTableWidget>

class TFieldMapUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QTableWidget* grdFields = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};
