/*
 * A table view over a TQueryDataModel that records in a TDBGridSelectOptions which kind of click
 * made the selection: column title, row indicator, cell or corner. SelectionText turns that record
 * and the current index into clipboard text. The indicator column widens as the model's insert and
 * reset signals bring rows. Ctrl+A goes through the same path as a corner click, so the recorded
 * mode stays in step with the selection.
 */
#include "UPanDBGrid.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "UQueryDataModel.h"
#include "UWaitCursor.h"

namespace {
const QString kLineEnd = "\r\n";

// Writes an editor's text back only when the user changed it: opening a
// cell and leaving it (a NULL shows as an empty editor) changes nothing.
class TChangedOnlyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // Only line editors are checked: isModified stays false until the user types, so opening a
    // cell and leaving it writes nothing back.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified()) return;
    QStyledItemDelegate::setModelData(editor, model, index);
  }
};
}  // namespace

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("PanDBGrid");
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setItemDelegate(new TChangedOnlyDelegate(this));
  // Columns are fitted to the first block of rows, not to rows read for it.
  horizontalHeader()->setResizeContentsPrecision(kFitRows);
  verticalHeader()->setMinimumWidth(kIndicatorWidth);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font height plus 6 pixels and cannot be dragged taller.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::ColumnClicked);
  connect(verticalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::RowClicked);
  // Uses pressed, so the cell mode is recorded at mouse-down, before a drag can extend the
  // contiguous selection.
  connect(this, &QAbstractItemView::pressed, this, &TPanDBGrid::CellClicked);
  // The corner button is taken to be the view's first QAbstractButton child. When none is found,
  // corner clicks are not recorded as the all mode.
  if (auto* corner = findChild<QAbstractButton*>())
    connect(corner, &QAbstractButton::clicked, this, &TPanDBGrid::AllClicked);

  auto* copy = new QAction("Copy", this);
  copy->setObjectName("actGridCopy");
  copy->setShortcut(QKeySequence::Copy);
  // Because the shortcut is widget-scoped, Ctrl+C copies only while the grid itself has the focus.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &TPanDBGrid::CopySelection);
  addAction(copy);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TPanDBGrid::SetDataModel(TQueryDataModel* model) {
  Model_ = model;
  setModel(model);
  Select_ = TDBGridSelectOptions();
  if (Model_) {
    connect(Model_, &QAbstractItemModel::rowsInserted, this, &TPanDBGrid::GrowIndicator);
    connect(Model_, &QAbstractItemModel::modelReset, this, &TPanDBGrid::GrowIndicator);
  }
  GrowIndicator();
}

// The first rows may be short where later ones are long (numbers grow with
// the row count): a column is never narrower than ten digits.
void TPanDBGrid::FitColumns() {
  resizeColumnsToContents();
  // For example, a 7-pixel digit gives 70 + 12 = 82 pixels as the lower bound.
  const int narrowest = fontMetrics().horizontalAdvance(QString(10, '0')) + 12;
  for (int c = 0; Model_ && c < Model_->columnCount(); ++c)
    setColumnWidth(c, std::clamp(columnWidth(c), narrowest, int(kMaxColumnWidth)));
}

// The indicator column grows to the digits of the last row number and never
// shrinks while the grid exists.
void TPanDBGrid::GrowIndicator() {
  int rows = Model_ ? Model_->rowCount() : 0;
  // An empty grid is sized for "1". With 12345 rows, the width is that of "12345" plus 11 pixels.
  QString widest = QString::number(rows > 0 ? rows : 1);
  int needed = verticalHeader()->fontMetrics().horizontalAdvance(widest) + 11;
  // The minimum is only ever raised, so the column keeps its width when a reset brings fewer rows.
  if (needed > verticalHeader()->minimumWidth()) verticalHeader()->setMinimumWidth(needed);
}

int TPanDBGrid::IndicatorWidth() const {
  // The header can be laid out wider than its minimum, or not be laid out yet; the larger of the
  // two widths is returned.
  return std::max(verticalHeader()->width(), verticalHeader()->minimumWidth());
}

void TPanDBGrid::ColumnClicked(int column) {
  Select_.Select(TDBGridSelectOptions::smColumn, column, -1);
  // Keeps the keyboard's row, or row 0 when there is none, and moves the current cell into the
  // clicked column.
  setCurrentIndex(model() ? model()->index(std::max(currentIndex().row(), 0), column)
                          : QModelIndex());
  selectColumn(column);
}

void TPanDBGrid::RowClicked(int row) {
  Select_.Select(TDBGridSelectOptions::smRow, -1, row);
  selectRow(row);
}

void TPanDBGrid::CellClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  Select_.Select(TDBGridSelectOptions::smCell, index.column(), index.row());
}

void TPanDBGrid::AllClicked() {
  Select_.Select(TDBGridSelectOptions::smAll, -1, -1);
  selectAll();
}

QString TPanDBGrid::RowText(int row) const {
  QStringList values;
  // Values come from Value, so a NULL is empty and a blob is hexadecimal. Callers check Model_
  // before calling this.
  for (int c = 0; c < Model_->columnCount(); ++c) values << Model_->Value(row, c);
  return values.join('\t');
}

QString TPanDBGrid::SelectionText() {
  if (!Model_ || Model_->rowCount() == 0) return QString();
  // The current row and cell follow the keyboard after the click.
  int current = std::max(currentIndex().row(), 0);
  // When no index is current, the column recorded at the last cell click is used.
  int cellColumn = currentIndex().isValid() ? currentIndex().column() : Select_.ColumnIndex;
  switch (Select_.Mode) {
    case TDBGridSelectOptions::smColumn: {
      TWaitCursor wait;
      Model_->FetchAll();
      QString text = Model_->DisplayLabel(Select_.ColumnIndex) + kLineEnd;
      for (int r = 0; r < Model_->rowCount(); ++r)
        text += Model_->Value(r, Select_.ColumnIndex) + kLineEnd;
      return text;
    }
    case TDBGridSelectOptions::smRow:
      return RowText(current);
    case TDBGridSelectOptions::smCell:
    case TDBGridSelectOptions::smNone:
      // Without a selection click, the keyboard's current cell is the cell.
      return Model_->Value(current, cellColumn);
    case TDBGridSelectOptions::smAll: {
      TWaitCursor wait;
      Model_->FetchAll();
      QStringList labels;
      for (int c = 0; c < Model_->columnCount(); ++c) labels << Model_->DisplayLabel(c);
      QString text = labels.join('\t') + kLineEnd;
      for (int r = 0; r < Model_->rowCount(); ++r) text += RowText(r) + kLineEnd;
      return text;
    }
  }
  return QString();
}

void TPanDBGrid::CopySelection() {
  // Checked here as well, so an empty grid leaves the clipboard as it was instead of clearing it.
  if (!Model_ || Model_->rowCount() == 0) return;
  QGuiApplication::clipboard()->setText(SelectionText());
}

void TPanDBGrid::keyPressEvent(QKeyEvent* event) {
  // Select all goes through AllClicked, so the recorded mode becomes all together with the
  // selection.
  if (event->matches(QKeySequence::SelectAll)) {
    AllClicked();
    return;
  }
  QTableView::keyPressEvent(event);
}
