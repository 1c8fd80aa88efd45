/*
 * Adds a preview caption and a read-only grid to the summary step's work panel; the grid takes the
 * remaining height.
 */
#include "UPreviewSummaryDlg.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

TPreviewSummaryDlg::TPreviewSummaryDlg(QWidget* parent) : TSummaryDlg(parent) {
  setObjectName("PreviewSummaryDlg");
  lblPreview = new QLabel("Preview", WorkPanel());
  lblPreview->setObjectName("lblPreview");
  WorkLayout()->addWidget(lblPreview);
  grdPreview = new QTableWidget(WorkPanel());
  lblPreview->setBuddy(grdPreview);
  grdPreview->setObjectName("grdPreview");
  grdPreview->verticalHeader()->hide();
  grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A click selects a whole column rather than a row.
  grdPreview->setSelectionBehavior(QAbstractItemView::SelectColumns);
  WorkLayout()->addWidget(grdPreview, 1);
}
