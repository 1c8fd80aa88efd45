/*
 * Builds the query source step in code: a label row with a word-wrap toggle, the SQL editor with
 * its own context menu, a Show Data row and a read-only data grid. The editor and the grid share
 * the work panel in a 3:2 stretch.
 */
#include "UOpenQueryDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "USqlEditor.h"

TOpenQueryDlg::TOpenQueryDlg(QWidget* parent) : TWizardDlg(parent) {
  setObjectName("OpenQueryDlg");
  QWidget* work = WorkPanel();

  auto* top = new QHBoxLayout();
  lblQuery = new QLabel("Query", work);
  lblQuery->setObjectName("lblQuery");
  top->addWidget(lblQuery);
  top->addStretch(1);
  btnWordWrap = new QToolButton(work);
  btnWordWrap->setObjectName("btnWordWrap");
  btnWordWrap->setText("Word Wrap");
  btnWordWrap->setCheckable(true);
  top->addWidget(btnWordWrap);
  WorkLayout()->addLayout(top);

  edtSql = new TSqlEditor(work);
  // The label's mnemonic moves focus to the editor.
  lblQuery->setBuddy(edtSql);
  edtSql->setObjectName("edtSql");
  // Replaces the default menu with the one built in the handler below.
  edtSql->setContextMenuPolicy(Qt::CustomContextMenu);
  WorkLayout()->addWidget(edtSql, 3);
  connect(btnWordWrap, &QToolButton::toggled, this, [this](bool on) { edtSql->SetWordWrap(on); });
  connect(edtSql, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu lives on the stack; exec blocks until it closes, so it is gone after each request.
    QMenu menu(this);
    menu.addAction("Cut", edtSql, &TSqlEditor::cut);
    menu.addAction("Copy", edtSql, &TSqlEditor::copy);
    menu.addAction("Paste", edtSql, &TSqlEditor::paste);
    menu.addSeparator();
    menu.addAction("Select All", edtSql, [this] { edtSql->selectAll(); });
    menu.exec(edtSql->mapToGlobal(at));
  });

  auto* mid = new QHBoxLayout();
  // The label states the limit; nothing in this dialog caps the grid's rows.
  lblData = new QLabel("Max show 10 records in this grid", work);
  lblData->setObjectName("lblData");
  mid->addWidget(lblData);
  mid->addStretch(1);
  btnGetFields = new QPushButton("Show Data", work);
  btnGetFields->setObjectName("btnGetFields");
  // Not auto-default, so Enter in the editor's dialog does not press Show Data.
  btnGetFields->setAutoDefault(false);
  mid->addWidget(btnGetFields);
  WorkLayout()->addLayout(mid);

  grdData = new QTableWidget(work);
  grdData->setObjectName("grdData");
  grdData->verticalHeader()->hide();
  // The grid only shows sample data; no cell can be edited.
  grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  WorkLayout()->addWidget(grdData, 2);
}
