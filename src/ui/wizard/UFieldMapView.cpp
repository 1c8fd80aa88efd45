/*
 * Builds and reads the field grid. The constructor sets five columns and connects the grid and the
 * Select buttons to change notifications and the On... callbacks. SetRows rebuilds every row with
 * a destination combo box and a format cell, which holds an editable combo box beside a "..."
 * button. The getters and setters address a row's cells by the TColumn values, so they expect
 * SetRows to have made that row. The destination and format choices are kept in fields so that
 * SetRows can fill new rows and the Set...Choices methods can refill existing rows while keeping
 * each row's current text. Validate checks the rows in three passes and stops at the first
 * failure, moving the focus to the failing row's destination cell.
 */
#include "UFieldMapView.h"

#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package, bool showNullIf)
    : FPackage(package), FShowNullIf(showNullIf) {
  QTableWidget* grid = FPackage.grdFields;
  // The five columns follow the TColumn order fcInclude..fcNullIf, so the enum values index both
  // the headers and the cells.
  grid->setColumnCount(5);
  grid->setHorizontalHeaderLabels(
      {"Include", "File Column", "Table Field", "Date/Number Format", "NULLIF"});
  // The NULLIF column follows the constructor's flag; ShowNullIfColumn can show it later, but no
  // code here hides it again.
  grid->setColumnHidden(fcNullIf, !FShowNullIf);
  RegisterEvent(grid, "OnCellChanged");
  // Only the include check and the NULLIF text are table items the user changes; the source item
  // is read-only, and the destination and format cells are widgets that report through their own
  // signals.
  QObject::connect(grid, &QTableWidget::itemChanged, Context(), [this](QTableWidgetItem* item) {
    if (item->column() == fcInclude || item->column() == fcNullIf) NotifyChange(FPackage.grdFields);
  });
  // The first argument is the new current row; -1, which means no current cell, is not passed on.
  QObject::connect(grid, &QTableWidget::currentCellChanged, Context(), [this](int row) {
    if (row >= 0 && OnRowEntered) OnRowEntered(row);
  });
  QObject::connect(FPackage.btnSelectAll, &QPushButton::clicked, Context(), [this] {
    SelectAll(true);
    NotifyChange(FPackage.btnSelectAll);
  });
  QObject::connect(FPackage.btnSelectNone, &QPushButton::clicked, Context(), [this] {
    SelectAll(false);
    NotifyChange(FPackage.btnSelectNone);
  });
  // Starts with no format choices, which hides the format column until the controller supplies
  // some.
  SetFormatChoices({});
}

namespace {
// The list of formats opens as wide as its longest name, so that no name is
// cut short however narrow the column is.
void FitPopup(QComboBox* box) {
  // The width is the widest entry plus the list's frame on both sides plus room for a vertical
  // scroll bar.
  QAbstractItemView* list = box->view();
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}
}  // namespace

QComboBox* TFieldMapView::DestBox(int row) const {
  // The cast relies on SetRows having put a QComboBox in this cell, so the row must exist.
  return static_cast<QComboBox*>(FPackage.grdFields->cellWidget(row, fcDest));
}

QComboBox* TFieldMapView::FormatBox(int row) const {
  // The format cell is a container widget, so the combo box is found among its children.
  return FPackage.grdFields->cellWidget(row, fcFormat)->findChild<QComboBox*>();
}

void TFieldMapView::SetRows(const TStringList& sourceColumns) {
  QTableWidget* grid = FPackage.grdFields;
  // Blocks the grid's itemChanged signal while items are made, so filling the rows reports no user
  // change.
  const QSignalBlocker quiet(grid);
  // Dropping to zero rows first discards every old item and cell widget before the new count is
  // set.
  grid->setRowCount(0);
  grid->setRowCount(sourceColumns.Count());
  for (int r = 0; r < sourceColumns.Count(); ++r) {
    auto* include = new QTableWidgetItem();
    include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    include->setCheckState(Qt::Checked);
    grid->setItem(r, fcInclude, include);
    auto* source = new QTableWidgetItem(QString::fromStdString(sourceColumns[r]));
    source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(r, fcSource, source);

    auto* dest = new QComboBox(grid);
    dest->setObjectName(QString("cbbDestField%1").arg(r));
    // Index 0 is the empty entry, meaning no destination; SetDestField and SetDestChoices fall
    // back to it.
    dest->addItem(QString());
    for (int i = 0; i < FDestChoices.Count(); ++i)
      dest->addItem(QString::fromStdString(FDestChoices[i]));
    grid->setCellWidget(r, fcDest, dest);
    RegisterEvent(dest, "OnChange");
    // activated fires only on a user's choice, not on setCurrentIndex from code, so loading a map
    // does not call OnDestChosen; the row number is captured by value.
    QObject::connect(dest, &QComboBox::activated, Context(), [this, r] {
      if (OnDestChosen) OnDestChosen(r);
      NotifyChange(FPackage.grdFields);
    });

    // The format cell: the editable list and "..." for the column's values.
    auto* cell = new QWidget(grid);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* format = new QComboBox(cell);
    format->setObjectName(QString("cbbFormat%1").arg(r));
    format->setEditable(true);
    for (int i = 0; i < FFormatChoices.Count(); ++i)
      format->addItem(QString::fromStdString(FFormatChoices[i]));
    // No item is selected and the text is empty, so a new row starts without a format even when
    // choices exist.
    format->setCurrentIndex(-1);
    format->setEditText(QString());
    FitPopup(format);
    row->addWidget(format, 1);
    auto* values = new QToolButton(cell);
    values->setObjectName(QString("btnValues%1").arg(r));
    values->setText("...");
    values->setToolTip("Show the values of this source column");
    row->addWidget(values);
    grid->setCellWidget(r, fcFormat, cell);
    QObject::connect(values, &QToolButton::clicked, Context(), [this, r] {
      if (OnShowValues) OnShowValues(r);
    });
    RegisterEvent(format, "OnChange");
    // Connected only after the box is filled, so setting up the row sends no change; later text
    // changes, whether made by code or by the user, all notify.
    QObject::connect(format, &QComboBox::currentTextChanged, Context(),
                     [this] { NotifyChange(FPackage.grdFields); });

    // A text that reads "NULL" is data: no row turns it into NULL unless
    // the session says so.
    grid->setItem(r, fcNullIf, new QTableWidgetItem());
  }
  if (EventsDisabled()) {
    // Newly made boxes join the silence of the load in progress.
    EnableEvents();
    DisableEvents();
  }
  FitColumns();
}

void TFieldMapView::SetDestChoices(const TStringList& fields) {
  // Stored so that rows made later by SetRows get the same list.
  FDestChoices = fields;
  for (int r = 0; r < RowCount(); ++r) {
    QComboBox* box = DestBox(r);
    // Blocked so that clearing and refilling the box sends none of its signals.
    const QSignalBlocker quiet(box);
    const QString kept = box->currentText();
    box->clear();
    box->addItem(QString());
    for (int i = 0; i < fields.Count(); ++i) box->addItem(QString::fromStdString(fields[i]));
    // The kept text is looked up case-sensitively in the new list; if it is gone, findText gives
    // -1 and max makes it 0. For example, a row on "ID" shows no destination after a list without
    // "ID".
    box->setCurrentIndex(
        std::max(0, box->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive)));
  }
}

void TFieldMapView::SetFormatChoices(const TStringList& formats) {
  FFormatChoices = formats;
  // An empty list hides the whole format column, but each row's box keeps its text.
  FPackage.grdFields->setColumnHidden(fcFormat, formats.Empty());
  for (int r = 0; r < RowCount(); ++r) {
    QComboBox* box = FormatBox(r);
    const QSignalBlocker quiet(box);
    const QString kept = box->currentText();
    box->clear();
    for (int i = 0; i < formats.Count(); ++i) box->addItem(QString::fromStdString(formats[i]));
    // Index -1 followed by the kept edit text means a typed format that is not among the new
    // choices survives the refill.
    box->setCurrentIndex(-1);
    box->setEditText(kept);
    FitPopup(box);
  }
  FitColumns();
}

void TFieldMapView::FitColumns() {
  QHeaderView* header = FPackage.grdFields->horizontalHeader();
  header->setSectionResizeMode(fcInclude, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(fcSource, QHeaderView::Stretch);
  header->setSectionResizeMode(fcDest, QHeaderView::Stretch);
  // The format column is as wide as a long format name with the list's
  // arrow and the "..." button, so that the chosen format can be read.
  header->setSectionResizeMode(fcFormat, QHeaderView::Fixed);
  const QFontMetrics metrics(FPackage.grdFields->font());
  header->resizeSection(fcFormat, metrics.horizontalAdvance("yyyy-mm-dd hh24:mi:ss.ff") + 64);
  header->setSectionResizeMode(fcNullIf, QHeaderView::Interactive);
}

int TFieldMapView::RowCount() const { return FPackage.grdFields->rowCount(); }

bool TFieldMapView::Included(int row) const {
  const QTableWidgetItem* item = FPackage.grdFields->item(row, fcInclude);
  // A row without an include item counts as excluded.
  return item && item->checkState() == Qt::Checked;
}

void TFieldMapView::SetIncluded(int row, bool included) {
  if (QTableWidgetItem* item = FPackage.grdFields->item(row, fcInclude))
    item->setCheckState(included ? Qt::Checked : Qt::Unchecked);
}

std::string TFieldMapView::SourceColumn(int row) const {
  const QTableWidgetItem* item = FPackage.grdFields->item(row, fcSource);
  return item ? item->text().toStdString() : std::string();
}

std::string TFieldMapView::DestField(int row) const {
  return DestBox(row)->currentText().toStdString();
}

void TFieldMapView::SetDestField(int row, const std::string& field) {
  QComboBox* box = DestBox(row);
  // An empty name selects the empty entry directly; an unknown name makes findText return -1,
  // which max also turns into 0, so the row shows no destination.
  const int index = field.empty() ? 0
                                  : box->findText(QString::fromStdString(field),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
  box->setCurrentIndex(std::max(0, index));
}

std::string TFieldMapView::Format(int row) const {
  return FormatBox(row)->currentText().toStdString();
}

void TFieldMapView::SetFormat(int row, const std::string& format) {
  QComboBox* box = FormatBox(row);
  const int index = box->findText(QString::fromStdString(format), Qt::MatchExactly);
  // A listed, non-empty format is selected as an item. Anything else, including the empty string,
  // leaves no item selected and is shown as edit text, so a format missing from the choices is
  // kept as given.
  if (index >= 0 && !format.empty()) {
    box->setCurrentIndex(index);
  } else {
    box->setCurrentIndex(-1);
    box->setEditText(QString::fromStdString(format));
  }
}

std::string TFieldMapView::NullIf(int row) const {
  const QTableWidgetItem* item = FPackage.grdFields->item(row, fcNullIf);
  return item ? item->text().toStdString() : std::string();
}

void TFieldMapView::SetNullIf(int row, const std::string& text) {
  if (QTableWidgetItem* item = FPackage.grdFields->item(row, fcNullIf))
    item->setText(QString::fromStdString(text));
}

void TFieldMapView::ShowNullIfColumn() { FPackage.grdFields->setColumnHidden(fcNullIf, false); }

void TFieldMapView::SelectAll(bool include) {
  // Blocked so that each check change does not fire itemChanged; the buttons' handlers send one
  // notification afterwards.
  const QSignalBlocker quiet(FPackage.grdFields);
  for (int r = 0; r < RowCount(); ++r) SetIncluded(r, include);
  // Requests a repaint of the grid's visible area after the silent changes.
  FPackage.grdFields->viewport()->update();
}

bool TFieldMapView::FailAt(int row, const std::string& message) {
  // Row -1 means the failure concerns no single row; otherwise that row's destination cell becomes
  // current, so the user lands on the box to fix.
  if (row >= 0) FPackage.grdFields->setCurrentCell(row, fcDest);
  return Refuse(FPackage.grdFields, message);
}

bool TFieldMapView::Validate() {
  bool any = false;
  // First pass: at least one row must be included; unchecked rows are ignored by all three passes.
  for (int r = 0; r < RowCount(); ++r) any = any || Included(r);
  if (!any) return FailAt(-1, "Tick at least one field to copy.");
  // Second pass: the first included row without a destination fails, named by its 1-based number.
  for (int r = 0; r < RowCount(); ++r)
    if (Included(r) && DestField(r).empty())
      return FailAt(r, "Field " + std::to_string(r + 1) + " has no target column: choose one.");
  // Third pass: each included row j is compared with every earlier included row i. If 0-based rows
  // 1 and 4 both map to NAME, the message names fields 2 and 5, and row 4 gets the focus.
  for (int j = 0; j < RowCount(); ++j) {
    if (!Included(j)) continue;
    for (int i = 0; i < j; ++i)
      if (Included(i) && DestField(i) == DestField(j))
        return FailAt(j, "Fields " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                             " go to the same target column: choose another for one of them.");
  }
  // Reached only when every included row has a destination of its own.
  return true;
}
