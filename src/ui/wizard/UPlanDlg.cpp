/*
 * Shows the plans of a session's items while nothing has been written. A heading line totals the
 * rows to store and reject over all items. Each item gets a tab with a rows line, a column grid
 * and, when the plan kept any, a grid of its first rejected rows. In the column grid,
 * TClassBarDelegate paints the Classes cell from a count list stored in the cell. kClasses fixes
 * both the bar's segment order and the order of the count columns, whose headings carry the
 * colours as a legend. Back rejects the dialog and Next accepts it; RunChosen reads which one
 * happened.
 */
#include "UPlanDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "UMnemonics.h"
#include "UStrUtils.h"

namespace {

// The storage classes in the order the bar and the count columns show them,
// with the bar's colour of each.
struct TClassShown {
  TStorageClass Class;
  Qt::GlobalColor Colour;
};
// The order must match colInteger through colNull, because header icons and count cells are placed
// at colInteger plus the index here.
constexpr TClassShown kClasses[] = {{TStorageClass::Integer, Qt::darkBlue},
                                    {TStorageClass::Float, Qt::darkCyan},
                                    {TStorageClass::Text, Qt::darkGreen},
                                    {TStorageClass::Blob, Qt::darkMagenta},
                                    {TStorageClass::Null, Qt::gray}};

// Paints the shares of the storage classes of a column as one bar; the
// counts are the item's Qt::UserRole list, in kClasses order.
class TClassBarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The base paint draws the background and selection first, and the bar is drawn over them.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariantList counts = index.data(Qt::UserRole).toList();
    qlonglong total = 0;
    for (const QVariant& c : counts) total += c.toLongLong();
    // When there are no counts or they are all zero, only the plain cell is drawn, which also
    // avoids a division by zero below.
    if (total <= 0) return;
    const QRect bar = option.rect.adjusted(3, 4, -3, -4);
    int x = bar.left();
    qlonglong sofar = 0;
    // Counts beyond the known classes are ignored.
    for (int i = 0; i < counts.size() && i < int(std::size(kClasses)); ++i) {
      sofar += counts[i].toLongLong();
      // Each segment ends at its cumulative share, so rounding leaves no gaps and the last segment
      // ends at the bar's right edge. Example: width 84 and counts 1, 1, 2 (total 4) give ends 21,
      // 42 and 84.
      const int end = bar.left() + int(bar.width() * sofar / total);
      // A class with no values gets no width and is skipped.
      if (end > x) painter->fillRect(QRect(x, bar.top(), end - x, bar.height()), kClasses[i].Colour);
      x = end;
    }
  }
};

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Replacing the flags drops the editable flag, so the cell can be selected but not edited.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

QTableWidgetItem* Count(TRowCount n) {
  QTableWidgetItem* item = Cell(QString::number(qlonglong(n)));
  // Counts are right-aligned so their digits line up.
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

// "1 row", "2 rows".
std::string Rows(TRowCount n) { return IntToStr(n) + (n == 1 ? " row" : " rows"); }

QString RowsLine(const TItemResult& item) {
  const TCopyPlan& plan = item.Plan;
  // A plan that stopped short of the item's end is flagged first. Example: Rows 5, RowsRejected 1
  // and Done give "5 rows to copy, 1 row to reject.".
  std::string line = (plan.Done() ? "" : "The plan did not reach the item's end. ") +
                     Rows(plan.Rows) + " to copy, " + Rows(plan.RowsRejected) + " to reject";
  // The split into new, updated and unmatched rows is added only when the update or unmatched
  // count is positive.
  if (plan.RowsUpdate > 0 || plan.RowsUnmatched > 0)
    line += "; " + IntToStr(plan.RowsInsert) + " new, " + IntToStr(plan.RowsUpdate) +
            " updated, " + IntToStr(plan.RowsUnmatched) + " matching nothing";
  return Text(line + ".");
}

}  // namespace

TPlanDlg::TPlanDlg(const TConvertRunResult& result, QWidget* parent) : QDialog(parent) {
  setObjectName("PlanDlg");
  setWindowTitle("Plan");
  resize(900, 520);
  auto* layout = new QVBoxLayout(this);
  // These are totals over all items, for the heading line.
  TRowCount rows = 0;
  TRowCount rejected = 0;
  for (const TItemResult& item : result.Items) {
    rows += item.Plan.Rows;
    rejected += item.Plan.RowsRejected;
  }
  lblPlan = new QLabel(this);
  lblPlan->setObjectName("lblPlan");
  lblPlan->setWordWrap(true);
  lblPlan->setText(Text("The copy would store " + Rows(rows) + " and reject " +
                        IntToStr(rejected) + (result.Stopped ? " (stopped before its end)" : "") +
                        ". Nothing was written. Back changes the session; Next runs it."));
  layout->addWidget(lblPlan);
  tabItems = new QTabWidget(this);
  tabItems->setObjectName("tabItems");
  for (const TItemResult& item : result.Items)
    tabItems->addTab(ItemPage(item), Text(item.Name.empty() ? item.SourceItem : item.Name));
  layout->addWidget(tabItems, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  btnBack = new QPushButton("< &Back", this);
  btnBack->setObjectName("btnBack");
  btnNext = new QPushButton("&Next >", this);
  btnNext->setObjectName("btnNext");
  btnNext->setDefault(true);
  buttons->addWidget(btnBack);
  buttons->addWidget(btnNext);
  layout->addLayout(buttons);
  // Back and Next close the dialog as rejected and accepted, which RunChosen tells apart through
  // result().
  connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnNext, &QPushButton::clicked, this, &QDialog::accept);
  TMnemonics::Assign(this, {btnBack, btnNext});
}

QWidget* TPlanDlg::ItemPage(const TItemResult& item) {
  auto* page = new QWidget(tabItems);
  auto* layout = new QVBoxLayout(page);
  auto* rows = new QLabel(RowsLine(item), page);
  rows->setObjectName("lblRows");
  layout->addWidget(rows);
  // The column grid gets three times the stretch of the rejected grid.
  layout->addWidget(ColumnGrid(item.Plan, page), 3);
  // The caption and rejected grid appear only when the plan kept rejected rows. The caption quotes
  // RowsRejected, which counts all rejected rows, not just the ones listed.
  if (!item.Plan.RejectedRows.empty()) {
    auto* caption = new QLabel(
        Text("First rejected rows (of " + IntToStr(item.Plan.RowsRejected) + "):"), page);
    layout->addWidget(caption);
    layout->addWidget(RejectedGrid(item.Plan, page), 1);
  }
  return page;
}

QTableWidget* TPlanDlg::ColumnGrid(const TCopyPlan& plan, QWidget* parent) {
  // The grid has one row per planned column and colCount columns; the heading labels below follow
  // the TColumn order.
  auto* grid = new QTableWidget(int(plan.Columns.size()), colCount, parent);
  grid->setObjectName("grdColumns");
  grid->setHorizontalHeaderLabels({"Column", "Classes", "Integer", "Real", "Text", "Blob", "Null",
                                   "Format", "Converted", "To NULL", "Rejected", "Examples"});
  // The delegate is parented to the grid, so it is deleted along with it.
  grid->setItemDelegateForColumn(colClasses, new TClassBarDelegate(grid));
  // Each count's heading carries its bar colour: the heading is the legend.
  for (int k = 0; k < int(std::size(kClasses)); ++k) {
    QPixmap swatch(10, 10);
    swatch.fill(kClasses[k].Colour);
    // The heading items exist at this point because the labels were set above.
    grid->horizontalHeaderItem(colInteger + k)->setIcon(QIcon(swatch));
  }
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < int(plan.Columns.size()); ++r) {
    const TColumnPlan& c = plan.Columns[size_t(r)];
    grid->setItem(r, colName, Cell(Text(c.Name)));
    QVariantList counts;
    // Counts are picked from Classes by each class's value, in kClasses order, which is the order
    // the delegate reads them in.
    for (const TClassShown& k : kClasses) counts << qlonglong(c.Classes[size_t(k.Class)]);
    // The cell has no text, so only the painted bar shows.
    QTableWidgetItem* bar = Cell(QString());
    bar->setData(Qt::UserRole, counts);
    bar->setToolTip(Text("integer (dark blue) " + IntToStr(c.Classes[1]) + ", real (cyan) " +
                         IntToStr(c.Classes[2]) + ", text (green) " + IntToStr(c.Classes[3]) +
                         ", blob (magenta) " + IntToStr(c.Classes[4]) + ", null (grey) " +
                         IntToStr(c.Classes[0])));
    grid->setItem(r, colClasses, bar);
    for (int k = 0; k < int(std::size(kClasses)); ++k)
      grid->setItem(r, colInteger + k, Count(c.Classes[size_t(kClasses[k].Class)]));
    std::string formats;
    for (const auto& [name, count] : c.Formats)
      formats += (formats.empty() ? "" : ", ") + name + " (" + IntToStr(count) + ")";
    grid->setItem(r, colFormat, Cell(Text(formats)));
    grid->setItem(r, colConverted, Count(c.Converted));
    grid->setItem(r, colToNull, Count(c.ToNull));
    grid->setItem(r, colRejected, Count(c.Rejected));
    std::string examples;
    for (const TPlanExample& e : c.Examples)
      examples += (examples.empty() ? "" : "; ") + ("\"" + e.From + "\" \u2192 ") + e.To;
    grid->setItem(r, colExamples, Cell(Text(examples)));
  }
  grid->resizeColumnsToContents();
  // This is set after fitting to contents, because the textless bar cell would otherwise fit only
  // its heading.
  grid->setColumnWidth(colClasses, 90);
  // The last column, Examples, takes the rest of the width.
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}

QTableWidget* TPlanDlg::RejectedGrid(const TCopyPlan& plan, QWidget* parent) {
  // The grid has two columns, the reason and the rejected row's text, with one row per kept
  // rejected row.
  auto* grid = new QTableWidget(int(plan.RejectedRows.size()), 2, parent);
  grid->setObjectName("grdRejected");
  grid->setHorizontalHeaderLabels({"Reason", "Row"});
  grid->verticalHeader()->hide();
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < int(plan.RejectedRows.size()); ++r) {
    grid->setItem(r, 0, Cell(Text(plan.RejectedRows[size_t(r)].Reason)));
    grid->setItem(r, 1, Cell(Text(plan.RejectedRows[size_t(r)].Line)));
  }
  grid->resizeColumnsToContents();
  grid->horizontalHeader()->setStretchLastSection(true);
  return grid;
}
