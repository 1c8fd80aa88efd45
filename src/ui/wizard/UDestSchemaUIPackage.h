// The destination schema controls; the table grid is optional.
#pragma once

#include "UUIPackage.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

class TDestSchemaUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblDestSchema = nullptr;
  QComboBox* cbbDestSchema = nullptr;
  QTableWidget* grdTableList = nullptr;
};
