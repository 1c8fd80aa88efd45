/*
 * Runs a select statement through its own query and shows the rows in a grid through a query
 * model, with toolbar navigation and a record count. A connection must be bound before OpenData.
 * OpenData and RefreshData run the statement again, and the model is cleared before the query is
 * closed whenever a statement opens or the form closes or is destroyed. As a top-level window it
 * acts as a modal dialog; as a child window its close event releases the rows itself.
 */
#include "UViewDataForm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UNumberText.h"
#include "UPanDBGrid.h"
#include "UQueryDataModel.h"
#include "UUniQuery.h"
#include "UWaitCursor.h"

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), Query_(std::make_unique<TUniQuery>()) {
  setObjectName("ViewDataForm");
  setWindowTitle("View Data");
  // Rows arrive in batches of 50 as the model fetches more, not all at once.
  Query_->SetFetchRows(50);
  Query_->SpecificOptions().SetValue("FetchAll", "False");

  Model_ = new TQueryDataModel(this);
  Grid_ = new TPanDBGrid(this);
  Grid_->setObjectName("grdData");
  Grid_->SetDataModel(Model_);

  dbnvgr = new QToolBar(this);
  dbnvgr->setObjectName("dbnvgr");
  dbnvgr->setIconSize(QSize(16, 16));
  struct TButton {
    const char* Name;
    const char* Hint;
    QStyle::StandardPixmap Icon;
  };
  const TButton buttons[] = {{"nbFirst", "First record", QStyle::SP_MediaSkipBackward},
                             {"nbPrior", "Prior record", QStyle::SP_MediaSeekBackward},
                             {"nbNext", "Next record", QStyle::SP_MediaSeekForward},
                             {"nbLast", "Last record", QStyle::SP_MediaSkipForward},
                             {"nbRefresh", "Refresh data", QStyle::SP_BrowserReload}};
  for (const TButton& b : buttons) {
    QAction* action = dbnvgr->addAction(style()->standardIcon(b.Icon), b.Hint);
    action->setObjectName(b.Name);
    QString name = b.Name;
    // Each action's name chooses its move. Prior on the first row asks for row -1, and Next past
    // the loaded rows needs more fetched; MoveTo handles both.
    connect(action, &QAction::triggered, this, [this, name] {
      int row = Grid_->currentIndex().row();
      if (name == "nbFirst") MoveTo(0);
      if (name == "nbPrior") MoveTo(row - 1);
      if (name == "nbNext") MoveTo(row + 1);
      if (name == "nbLast") MoveToLast();
      if (name == "nbRefresh") RefreshData();
    });
  }
  lblRecordCount = new QLabel(this);
  lblRecordCount->setObjectName("lblRecordCount");
  auto* close = new QPushButton("Close", this);
  close->setObjectName("btnClose");
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &TViewDataForm::close);

  auto* top = new QHBoxLayout;
  top->addWidget(dbnvgr);
  top->addSpacing(12);
  top->addWidget(lblRecordCount);
  top->addStretch();
  top->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(top);
  layout->addWidget(Grid_, 1);
  resize(760, 480);
}

TViewDataForm::~TViewDataForm() {
  // Clears the model before closing the query that OpenData gave it.
  Model_->Clear();
  Query_->Close();
}

void TViewDataForm::BindConnection(TUniConnection* connection, TDBDictionary* dictionary) {
  Connection_ = connection;
  Dictionary_ = dictionary;
  Query_->SetConnection(connection);
}

void TViewDataForm::BindFactory(TDBObjectFactory& factory) {
  BindConnection(&factory.GetConnection(), &factory.GetDBDictionary());
}

void TViewDataForm::OpenData(const std::string& selectText) {
  TWaitCursor wait;
  SelectText_ = selectText;
  Model_->Clear();
  Query_->Close();
  Query_->SetSQL(selectText);
  // Whether counting is allowed is asked before Open; without a dictionary, no count is tried.
  bool counting = Dictionary_ && Dictionary_->CanCountRecords(selectText);
  Query_->Open();
  lblRecordCount->clear();
  int64_t count = -1;
  if (counting) {
    try {
      count = Query_->RecordCount();
      lblRecordCount->setText(TNumberText::Grouped(count) + " Records");
    } catch (const Exception&) {
      // A count that fails turns counting off; the rows still show.
      count = -1;
      lblRecordCount->clear();
    }
  }
  // Counted, every row is in the grid from the start and read when shown.
  Model_->SetQuery(Query_.get(), count);
  // Columns fit the rows just loaded, then the cursor goes to the first cell when there are rows.
  Grid_->FitColumns();
  if (Model_->rowCount() > 0) Grid_->setCurrentIndex(Model_->index(0, 0));
}

void TViewDataForm::ShowData(const std::string& selectText) {
  OpenData(selectText);
  exec();
  Model_->Clear();
  Query_->Close();
}

void TViewDataForm::RefreshData() {
  // Does nothing before the first OpenData.
  if (!SelectText_.empty()) OpenData(SelectText_);
}

QString TViewDataForm::RecordCountText() const { return lblRecordCount->text(); }

// A counted model jumps to its last row; otherwise every row is read first.
void TViewDataForm::MoveToLast() {
  TWaitCursor wait;
  Model_->FetchAll();
  // An empty result gives row -1, which MoveTo ignores.
  MoveTo(Model_->rowCount() - 1);
}

void TViewDataForm::MoveTo(int row) {
  while (row >= Model_->rowCount() && Model_->canFetchMore()) Model_->fetchMore();
  if (row < 0 || row >= Model_->rowCount()) return;
  // Keeps the current column, or the first one when nothing is current.
  int column = std::max(Grid_->currentIndex().column(), 0);
  Grid_->setCurrentIndex(Model_->index(row, column));
  Grid_->scrollTo(Grid_->currentIndex());
}

// As a dialog, Escape ends the modal loop; as a child window the page stays
// (Close and the Window menu close it).
void TViewDataForm::reject() {
  if (isWindow()) QDialog::reject();
}

void TViewDataForm::closeEvent(QCloseEvent* event) {
  if (isWindow()) {
    QDialog::closeEvent(event);
    return;
  }
  // As a child window, the page releases its rows and query on close rather than at destruction.
  Model_->Clear();
  Query_->Close();
  event->accept();
}
