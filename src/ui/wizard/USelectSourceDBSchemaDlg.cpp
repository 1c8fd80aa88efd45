/*
 * Builds the source-schema page of the wizard. Three rows go into the work layout in order: a head
 * row with the schema label and combo, Show Views and a trailing stretch; the two-column table
 * grid, which takes the spare height; and the Select All / Select None buttons. The constructor
 * only creates widgets, lays them out and sets object names. It connects no signals and fills no
 * lists. TSourceSchemaUIPackage later finds the schema label, combo and check box by the object
 * names set here.
 */
#include "USelectSourceDBSchemaDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSelectSourceDBSchemaDlg::TSelectSourceDBSchemaDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("SelectSourceDBSchemaDlg");
  QWidget* work = WorkPanel();

  auto* head = new QHBoxLayout();
  lblSourceSchema = new QLabel("Schema", work);
  lblSourceSchema->setObjectName("lblSourceSchema");
  cbbSourceSchema = new QComboBox(work);
  lblSourceSchema->setBuddy(cbbSourceSchema);
  cbbSourceSchema->setObjectName("cbbSourceSchema");
  // The combo keeps room for 20 characters even while it is empty or holds only short schema
  // names.
  cbbSourceSchema->setMinimumContentsLength(20);
  chkShowViews = new QCheckBox("Show Views", work);
  chkShowViews->setObjectName("chkShowViews");
  head->addWidget(lblSourceSchema);
  head->addWidget(cbbSourceSchema, 1);
  head->addWidget(chkShowViews);
  head->addStretch();
  WorkLayout()->addLayout(head);

  // The grid starts with no rows; its two columns are the ones the TColumn enum numbers.
  grdTableList = new QTableWidget(0, 2, work);
  grdTableList->setObjectName("grdTableList");
  grdTableList->setHorizontalHeaderLabels({"Include", "Table"});
  grdTableList->verticalHeader()->hide();
  grdTableList->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The Include column fits its check boxes, and the table-name column takes the rest of the
  // width.
  grdTableList->horizontalHeader()->setSectionResizeMode(clmSourceInclude,
                                                         QHeaderView::ResizeToContents);
  grdTableList->horizontalHeader()->setStretchLastSection(true);
  WorkLayout()->addWidget(grdTableList, 1);

  auto* buttons = new QHBoxLayout();
  btnSelectAll = new QPushButton("Select All", work);
  btnSelectAll->setObjectName("btnSelectAll");
  btnSelectNone = new QPushButton("Select None", work);
  btnSelectNone->setObjectName("btnSelectNone");
  for (QPushButton* b : {btnSelectAll, btnSelectNone}) {
    // With auto-default off, Return does not press these buttons when they have focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  WorkLayout()->addLayout(buttons);
}
