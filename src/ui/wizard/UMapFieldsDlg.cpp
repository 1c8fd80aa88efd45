/*
 * Builds the Map Fields dialog in code: a five-column, single-row-selection field grid above a row
 * of buttons. OK asks OnAccept before closing, and Cancel rejects.
 */
#include "UMapFieldsDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TMapFieldsDlg::TMapFieldsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("MapFieldsDlg");
  setWindowTitle("Map Fields");
  setModal(true);
  resize(640, 420);
  auto* layout = new QVBoxLayout(this);
  grdFields = new QTableWidget(0, 5, this);
  grdFields->setObjectName("grdFields");
  grdFields->setHorizontalHeaderLabels(
      {"Include", "Source Field", "Destination Field", "Date Format", "NULLIF"});
  grdFields->verticalHeader()->hide();
  grdFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFields->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grdFields, 1);

  auto* buttons = new QHBoxLayout();
  btnSelectAll = new QPushButton("Select All", this);
  btnSelectAll->setObjectName("btnSelectAll");
  btnSelectNone = new QPushButton("Select None", this);
  btnSelectNone->setObjectName("btnSelectNone");
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  // Select All and Select None are not auto-default, so Enter in the dialog presses OK, the
  // default button, and not these.
  for (QPushButton* b : {btnSelectAll, btnSelectNone}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // With no OnAccept set the dialog closes at once; an OnAccept that answers false keeps it
    // open.
    if (!OnAccept || OnAccept()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}
