/*
 * Builds the destination schema step on the wizard's work panel. It has three rows: a schema
 * combo, a one-column table list that takes the spare height, and the import type row. The import
 * type row holds three radio buttons in a group box and the incremental key check box. The
 * constructor only creates, names and lays out widgets, and starts with Replace checked.
 */
#include "USelectDestDBSchemaDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSelectDestDBSchemaDlg::TSelectDestDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SelectDestDBSchemaDlg");
  QWidget* work = WorkPanel();

  auto* head = new QHBoxLayout();
  lblDestSchema = new QLabel("Schema", work);
  lblDestSchema->setObjectName("lblDestSchema");
  cbbDestSchema = new QComboBox(work);
  lblDestSchema->setBuddy(cbbDestSchema);
  cbbDestSchema->setObjectName("cbbDestSchema");
  cbbDestSchema->setMinimumContentsLength(20);
  head->addWidget(lblDestSchema);
  head->addWidget(cbbDestSchema, 1);
  head->addStretch();
  WorkLayout()->addLayout(head);

  grdTableList = new QTableWidget(0, 1, work);
  grdTableList->setObjectName("grdTableList");
  grdTableList->setHorizontalHeaderLabels({"Table"});
  grdTableList->verticalHeader()->hide();
  grdTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list is read-only with whole-row selection, and its single column is stretched across the
  // grid.
  grdTableList->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdTableList->horizontalHeader()->setStretchLastSection(true);
  WorkLayout()->addWidget(grdTableList, 1);

  auto* type = new QHBoxLayout();
  lblSaveType = new QLabel("Import Type", work);
  lblSaveType->setObjectName("lblSaveType");
  // The group box has no title; lblSaveType beside it serves as its caption.
  rgConvertType = new QGroupBox(work);
  rgConvertType->setObjectName("rgConvertType");
  auto* radios = new QHBoxLayout(rgConvertType);
  // The radios share the group box as parent, so checking one unchecks the others.
  for (const char* text : {"Replace", "Append", "Struct Only"}) {
    auto* radio = new QRadioButton(text, rgConvertType);
    // Spaces are removed from the object names: "Replace" gives rbReplace and "Struct Only" gives
    // rbStructOnly.
    radio->setObjectName(QString("rb") + QString(text).remove(' '));
    radios->addWidget(radio);
  }
  // This looks up the name built above, so changing the "Replace" text would make findChild return
  // null here.
  rgConvertType->findChild<QRadioButton*>("rbReplace")->setChecked(true);
  type->addWidget(lblSaveType);
  type->addWidget(rgConvertType);
  chkIncrementalIntegerKey = new QCheckBox("Incremental by each table's integer primary key", work);
  chkIncrementalIntegerKey->setObjectName("chkIncrementalIntegerKey");
  chkIncrementalIntegerKey->setToolTip(
      "With Append: copy only the rows past each target table's largest INTEGER PRIMARY KEY, "
      "so that a run goes on where the last one stopped");
  type->addWidget(chkIncrementalIntegerKey);
  type->addStretch();
  WorkLayout()->addLayout(type);
}
