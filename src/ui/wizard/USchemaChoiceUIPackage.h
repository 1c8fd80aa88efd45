// The controls of a table-set choice: schema, Show Views, the table list
// (grdTableList, or else grdCollectionList) and Select All / Select None.
#pragma once

#include "UUIPackage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TSchemaChoiceUIPackage : public TUIPackage {
 public:
  void InitByForm(QWidget* form) override;

  QLabel* lblSourceSchema = nullptr;
  QComboBox* cbbSourceSchema = nullptr;
  QCheckBox* chkShowViews = nullptr;
  QTableWidget* grdTableList = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnSelectNone = nullptr;
};
