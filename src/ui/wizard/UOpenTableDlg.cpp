/*
 * Builds the source step of a table on the wizard's work panel. The top grid holds a schema row,
 * where the schema combo stretches beside the Show Views box, and a table row. Below it come a
 * caption and a read-only sample grid, which takes the remaining height. The constructor only
 * creates, names and lays out widgets, so each one can be found by its object name.
 */
#include "UOpenTableDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TOpenTableDlg::TOpenTableDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("OpenTableDlg");
  QWidget* work = WorkPanel();

  auto* top = new QGridLayout();
  lblSourceSchema = new QLabel("Schema", work);
  lblSourceSchema->setObjectName("lblSourceSchema");
  cbbSourceSchema = new QComboBox(work);
  lblSourceSchema->setBuddy(cbbSourceSchema);
  cbbSourceSchema->setObjectName("cbbSourceSchema");
  chkShowViews = new QCheckBox("Show Views", work);
  chkShowViews->setObjectName("chkShowViews");
  auto* schemaRow = new QHBoxLayout();
  schemaRow->addWidget(cbbSourceSchema, 1);
  schemaRow->addWidget(chkShowViews);
  top->addWidget(lblSourceSchema, 0, 0);
  top->addLayout(schemaRow, 0, 1);

  lblSourceTable = new QLabel("Table", work);
  lblSourceTable->setObjectName("lblSourceTable");
  cbbSourceTable = new QComboBox(work);
  lblSourceTable->setBuddy(cbbSourceTable);
  cbbSourceTable->setObjectName("cbbSourceTable");
  cbbSourceTable->setMinimumContentsLength(24);
  top->addWidget(lblSourceTable, 1, 0);
  top->addWidget(cbbSourceTable, 1, 1);
  // Only the control column widens with the dialog; the label column keeps its text width.
  top->setColumnStretch(1, 1);
  WorkLayout()->addLayout(top);

  lblData = new QLabel("Max show 10 records in this grid", work);
  lblData->setObjectName("lblData");
  WorkLayout()->addWidget(lblData);
  grdData = new QTableWidget(work);
  grdData->setObjectName("grdData");
  // There are no row numbers and no editing, because the grid only shows sample rows.
  grdData->verticalHeader()->hide();
  grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  WorkLayout()->addWidget(grdData, 1);
}
