// The table map of a tables-to-tables session: grdTables and its (hidden)
// Select All / Select None.
#pragma once

#include "UUIPackage.h"

class QPushButton;
class QTableWidget;

class TItemMapUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QTableWidget* grdTables = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};
