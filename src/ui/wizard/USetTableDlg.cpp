/*
 * Builds the page for one target table. It has a "Target Table" group on a four-column grid
 * layout, then a "Columns Map" head row with Select All and Select None, then the five-column
 * field grid, which takes the remaining height. The group's rows, from the top, are: schema; table
 * with New... and Refresh; load type with update key; and incremental column with the two delete
 * options. Column 1 of the group stretches, so the combos take the spare width. Only widgets,
 * layout, fixed texts, tooltips and object names are set here. No signals are connected, and the
 * load types are the only list filled.
 */
#include "USetTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TSetTableDlg::TSetTableDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SetTableDlg");
  QWidget* work = WorkPanel();

  auto* target = new QGroupBox("Target Table", work);
  target->setObjectName("gbTarget");
  auto* grid = new QGridLayout(target);
  lblDestSchema = new QLabel("Schema", target);
  lblDestSchema->setObjectName("lblDestSchema");
  cbbDestSchema = new QComboBox(target);
  lblDestSchema->setBuddy(cbbDestSchema);
  cbbDestSchema->setObjectName("cbbDestSchema");
  grid->addWidget(lblDestSchema, 0, 0);
  // The schema combo spans columns 1 to 3, so it is as wide as the table row below, buttons
  // included.
  grid->addWidget(cbbDestSchema, 0, 1, 1, 3);

  lbl3 = new QLabel("Table", target);
  lbl3->setObjectName("lbl3");
  cbbDestTable = new QComboBox(target);
  lbl3->setBuddy(cbbDestTable);
  cbbDestTable->setObjectName("cbbDestTable");
  // The table combo keeps room for 24 characters even when its list is empty.
  cbbDestTable->setMinimumContentsLength(24);
  btnNewTable = new QToolButton(target);
  btnNewTable->setObjectName("btnNewTable");
  btnNewTable->setText("New...");
  btnNewTable->setToolTip("Create New Table");
  btnRefreshTables = new QToolButton(target);
  btnRefreshTables->setObjectName("btnRefreshTables");
  btnRefreshTables->setText("Refresh");
  btnRefreshTables->setToolTip("Refresh Tables");
  grid->addWidget(lbl3, 1, 0);
  grid->addWidget(cbbDestTable, 1, 1);
  grid->addWidget(btnNewTable, 1, 2);
  grid->addWidget(btnRefreshTables, 1, 3);

  lbl1 = new QLabel("Load Type ", target);
  lbl1->setObjectName("lbl1");
  cbbLoadType = new QComboBox(target);
  lbl1->setBuddy(cbbLoadType);
  cbbLoadType->setObjectName("cbbLoadType");
  // The order of these items fixes their indexes: Append is 0 and is the selection on a new page.
  cbbLoadType->addItems({"Append", "Replace", "Update", "Upsert"});
  lblUpdateKey = new QLabel("Update Key", target);
  lblUpdateKey->setObjectName("lblUpdateKey");
  // The update key label and combo are hidden at construction, which matches the Append selection
  // the page opens with.
  lblUpdateKey->hide();
  cbbUpdateKey = new QComboBox(target);
  lblUpdateKey->setBuddy(cbbUpdateKey);
  cbbUpdateKey->setObjectName("cbbUpdateKey");
  // The update key combo is editable, so a key not in its list can be typed.
  cbbUpdateKey->setEditable(true);
  cbbUpdateKey->hide();
  auto* load = new QHBoxLayout();
  load->addWidget(cbbLoadType);
  load->addSpacing(12);
  load->addWidget(lblUpdateKey);
  load->addWidget(cbbUpdateKey, 1);
  grid->addWidget(lbl1, 2, 0);
  grid->addLayout(load, 2, 1, 1, 3);

  // Incremental copies and deletes of rows gone from the source.
  lblIncrementalColumn = new QLabel("Incremental by", target);
  lblIncrementalColumn->setObjectName("lblIncrementalColumn");
  cbbIncrementalColumn = new QComboBox(target);
  cbbIncrementalColumn->setObjectName("cbbIncrementalColumn");
  // The incremental combo is editable; while it is empty, the placeholder stands for the tooltip's
  // "every row" case.
  cbbIncrementalColumn->setEditable(true);
  cbbIncrementalColumn->setMinimumContentsLength(14);
  cbbIncrementalColumn->lineEdit()->setPlaceholderText("(every row)");
  cbbIncrementalColumn->setToolTip(
      "Copy only the source rows past the target's largest value of this column, so that a "
      "run goes on where the last one stopped; empty: every row");
  lblIncrementalColumn->setBuddy(cbbIncrementalColumn);
  chkDeleteMissing = new QCheckBox("Delete rows gone from the source", target);
  chkDeleteMissing->setObjectName("chkDeleteMissing");
  chkDeleteMissing->setToolTip(
      "After the copy, delete the target's rows whose key the source "
      "table no longer holds");
  // This box only widens the delete-missing option: the tooltip covers deletes of more than half,
  // or all, of the target's rows.
  chkAllowMassDelete = new QCheckBox("Allow mass delete", target);
  chkAllowMassDelete->setObjectName("chkAllowMassDelete");
  chkAllowMassDelete->setToolTip(
      "Let that delete take more than half of the target's rows, or all of them");
  auto* incremental = new QHBoxLayout();
  incremental->addWidget(cbbIncrementalColumn, 1);
  incremental->addSpacing(12);
  incremental->addWidget(chkDeleteMissing);
  incremental->addWidget(chkAllowMassDelete);
  grid->addWidget(lblIncrementalColumn, 3, 0);
  grid->addLayout(incremental, 3, 1, 1, 3);
  // Only column 1 stretches, so the labels in column 0 and the tool buttons keep their natural
  // widths.
  grid->setColumnStretch(1, 1);
  WorkLayout()->addWidget(target);

  auto* head = new QHBoxLayout();
  lbl4 = new QLabel("Columns Map", work);
  lbl4->setObjectName("lbl4");
  head->addWidget(lbl4);
  head->addStretch(1);
  btnSelectAll = new QPushButton("Select All", work);
  btnSelectAll->setObjectName("btnSelectAll");
  btnSelectAll->setAutoDefault(false);
  btnSelectNone = new QPushButton("Select None", work);
  btnSelectNone->setObjectName("btnSelectNone");
  btnSelectNone->setAutoDefault(false);
  head->addWidget(btnSelectAll);
  head->addWidget(btnSelectNone);
  WorkLayout()->addLayout(head);

  // The field grid starts with no rows and five columns, in the order of the header labels below.
  grdFields = new QTableWidget(0, 5, work);
  lbl4->setBuddy(grdFields);
  grdFields->setObjectName("grdFields");
  grdFields->setHorizontalHeaderLabels(
      {"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"});
  grdFields->verticalHeader()->hide();
  grdFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row is selected at a time, so a selection always means a single field mapping.
  grdFields->setSelectionMode(QAbstractItemView::SingleSelection);
  WorkLayout()->addWidget(grdFields, 1);
}
