// The destination table controls: the table, its creation and refresh buttons, the load type and
// the update key, the incremental column and the delete of rows gone from the source.
#pragma once

#include "UUIPackage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

class TDestTableUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QComboBox* cbbDestTable = nullptr;
  QToolButton* btnNewTable = nullptr;
  QToolButton* btnRefreshTables = nullptr;
  QComboBox* cbbLoadType = nullptr;
  QLabel* lblUpdateKey = nullptr;
  QComboBox* cbbUpdateKey = nullptr;
  QComboBox* cbbIncrementalColumn = nullptr;
  QCheckBox* chkDeleteMissing = nullptr;
  QCheckBox* chkAllowMassDelete = nullptr;
};
