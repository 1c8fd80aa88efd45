/*
 * Builds the map step's work panel: a wrapping hint, the six-column table map grid and a row of
 * selection buttons, each with an object name for lookup by name. The grid is read-only, selects
 * one whole row at a time and starts with its Include, Result and Rows columns hidden.
 */
#include "UItemMapDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TItemMapDlg::TItemMapDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("ItemMapDlg");
  QWidget* work = WorkPanel();
  auto* hint = new QLabel(
      "Choose the destination table of each source table. Click a Fields cell to map its "
      "columns; a table \"To Be Created\" takes every column as it is.",
      work);
  hint->setObjectName("lblMapHint");
  hint->setWordWrap(true);
  WorkLayout()->addWidget(hint);

  // Starts with no rows; the column count matches TColumn.
  grdTables = new QTableWidget(0, 6, work);
  grdTables->setObjectName("grdTables");
  grdTables->setHorizontalHeaderLabels(
      {"Include", "Source Item", "Destination Item", "Fields", "Result", "Rows"});
  grdTables->verticalHeader()->hide();
  grdTables->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdTables->setSelectionMode(QAbstractItemView::SingleSelection);
  grdTables->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Hidden columns keep their TColumn index, so clmSourceTable, clmDestTable and clmFields still
  // address the shown cells.
  for (int hidden : {clmInclude, clmResult, clmRows}) grdTables->setColumnHidden(hidden, true);
  QHeaderView* header = grdTables->horizontalHeader();
  header->setSectionResizeMode(clmSourceTable, QHeaderView::Stretch);
  header->setSectionResizeMode(clmDestTable, QHeaderView::Stretch);
  header->setSectionResizeMode(clmFields, QHeaderView::Stretch);
  WorkLayout()->addWidget(grdTables, 1);

  auto* buttons = new QHBoxLayout();
  btnSelectAll = new QPushButton("Select All", work);
  btnSelectAll->setObjectName("btnSelectAll");
  btnSelectNone = new QPushButton("Select None", work);
  btnSelectNone->setObjectName("btnSelectNone");
  // Which tables take part is chosen on the source step.
  btnSelectAll->hide();
  btnSelectNone->hide();
  buttons->addWidget(btnSelectAll);
  buttons->addWidget(btnSelectNone);
  buttons->addStretch();
  WorkLayout()->addLayout(buttons);
}
