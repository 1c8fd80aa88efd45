/*
 * Shows and edits the table map grid of a tables-to-tables session and reports user actions
 * through OnDestChosen and OnFieldsClicked. Each row holds four items, all made by NewItem: an
 * Include check, the source name, an editable destination and a Fields state. The column delegate
 * edits the destination with a combo box filled from the view's FChoices. Setters block the grid's
 * signals, so only user edits reach the itemChanged handler. That handler compares each
 * destination's text with a copy kept in Qt::UserRole and reports only real changes.
 */
#include "UItemMapView.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include "UActionGuard.h"
#include "UItemMapDlg.h"
#include "UItemMapUIPackage.h"

namespace {
// Column indexes come from the dialog's constants, so the view and the dialog's grid layout agree.
constexpr int kInclude = TItemMapDlg::clmInclude;
constexpr int kSource = TItemMapDlg::clmSourceTable;
constexpr int kDest = TItemMapDlg::clmDestTable;
constexpr int kFields = TItemMapDlg::clmFields;

// The destination cell's editor: a list of the view's choices.
class TDestChoiceDelegate : public QStyledItemDelegate {
 public:
  // Keeps a reference to the view's FChoices, so a later SetDestChoices is seen by the next editor
  // without touching the delegate.
  explicit TDestChoiceDelegate(const TStringList& choices) : FChoices(choices) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setObjectName("cbbDestItem");
    for (const std::string& choice : FChoices.Items()) box->addItem(QString::fromStdString(choice));
    // The list opens at once: one click chooses a destination.
    QTimer::singleShot(0, box, [box] { box->showPopup(); });
    // A choice ends the edit at once, as a list cell does.
    QObject::connect(box, &QComboBox::activated, box, [this, box] {
      // createEditor is const but emitting a signal needs a non-const object.
      auto* self = const_cast<TDestChoiceDelegate*>(this);
      emit self->commitData(box);
      emit self->closeEditor(box);
    });
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    // Matches case-insensitively; a text not among the choices gives -1, which leaves the box with
    // no current item.
    box->setCurrentIndex(box->findText(index.data().toString(), Qt::MatchFixedString));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }

 private:
  const TStringList& FChoices;
};

// No item gets Qt::ItemIsUserCheckable, so the Include box is drawn but the user can't toggle it;
// only SetIncluded changes it.
QTableWidgetItem* NewItem(const QString& text, bool editable) {
  auto* item = new QTableWidgetItem(text);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  return item;
}
}  // namespace

TItemMapView::TItemMapView(TItemMapUIPackage& package)
    : FPackage(package),
      FGrid(package.grdTables),
      FDelegate(std::make_unique<TDestChoiceDelegate>(FChoices)) {
  QTableWidget* grid = FPackage.grdTables;
  RegisterEvent(grid, "OnSetEditText");
  grid->setItemDelegateForColumn(kDest, FDelegate.get());
  // Mouse edit triggers are left out: a click on a destination cell opens the editor through the
  // cellClicked path below instead.
  grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  QObject::connect(grid, &QTableWidget::itemChanged, Context(), [this](QTableWidgetItem* item) {
    // For example, choosing "Orders" when UserRole already holds "Orders" returns here, and so
    // does any change outside the destination column.
    if (item->column() != kDest || item->text() == item->data(Qt::UserRole).toString()) return;
    // Stores the new text first, so a repeated itemChanged with the same text is ignored.
    item->setData(Qt::UserRole, item->text());
    if (OnDestChosen) OnDestChosen(item->row());
  });
  // A click and the activation of the same cell (Enter, or a double
  // click) lead to one action at a time.
  auto fields = [this](int row, int column) {
    // A second signal that arrives while an action is still running is dropped rather than nested.
    if (FActing) return;
    FActing = true;
    // A failure (a table gone meanwhile) is reported; the map stays usable.
    TActionGuard::Run([&] {
      if (column == kDest) FPackage.grdTables->editItem(FPackage.grdTables->item(row, kDest));
      if (column == kFields && OnFieldsClicked) OnFieldsClicked(row);
    });
    FActing = false;
  };
  QObject::connect(grid, &QTableWidget::cellClicked, Context(), fields);
  QObject::connect(grid, &QTableWidget::cellActivated, Context(), fields);
}

TItemMapView::~TItemMapView() {
  // The delegate is owned by this view, not by the grid; it is detached while still alive so the
  // grid keeps no pointer to it.
  if (FGrid) FGrid->setItemDelegateForColumn(kDest, nullptr);
}

void TItemMapView::SetRows(const TStringList& sourceNames) {
  QTableWidget* grid = FPackage.grdTables;
  // Blocks itemChanged while the rows are filled, so building the map reports no destination
  // choices.
  const QSignalBlocker quiet(grid);
  grid->setUpdatesEnabled(false);
  grid->clearContents();
  grid->setRowCount(sourceNames.Count());
  for (int r = 0; r < sourceNames.Count(); ++r) {
    auto* include = NewItem(QString(), false);
    // Every new row starts included, so the call below hides the Include column.
    include->setCheckState(Qt::Checked);
    grid->setItem(r, kInclude, include);
    grid->setItem(r, kSource, NewItem(QString::fromStdString(sourceNames[r]), false));
    grid->setItem(r, kDest, NewItem(QString(), true));
    grid->setItem(r, kFields, NewItem(QString(), false));
  }
  grid->setUpdatesEnabled(true);
  ShowIncludeColumn();
}

int TItemMapView::RowCount() const { return FPackage.grdTables->rowCount(); }

std::string TItemMapView::SourceName(int row) const {
  return FPackage.grdTables->item(row, kSource)->text().toStdString();
}

bool TItemMapView::Included(int row) const {
  return FPackage.grdTables->item(row, kInclude)->checkState() == Qt::Checked;
}

void TItemMapView::SetIncluded(int row, bool included) {
  const QSignalBlocker quiet(FPackage.grdTables);
  // Blocked so the check change fires no itemChanged.
  FPackage.grdTables->item(row, kInclude)->setCheckState(included ? Qt::Checked : Qt::Unchecked);
  ShowIncludeColumn();
}

std::string TItemMapView::DestName(int row) const {
  return FPackage.grdTables->item(row, kDest)->text().toStdString();
}

void TItemMapView::SetDestName(int row, const std::string& name) {
  const QSignalBlocker quiet(FPackage.grdTables);
  QTableWidgetItem* item = FPackage.grdTables->item(row, kDest);
  item->setText(QString::fromStdString(name));
  // Keeps UserRole equal to the text so this set is not later taken for a user's choice.
  item->setData(Qt::UserRole, item->text());
}

void TItemMapView::SetFieldsState(int row, const std::string& text) {
  const QSignalBlocker quiet(FPackage.grdTables);
  FPackage.grdTables->item(row, kFields)->setText(QString::fromStdString(text));
}

std::string TItemMapView::FieldsState(int row) const {
  return FPackage.grdTables->item(row, kFields)->text().toStdString();
}

void TItemMapView::SetDestChoices(const TStringList& choices) { FChoices = choices; }

void TItemMapView::FocusRow(int row) {
  QTableWidget* grid = FPackage.grdTables;
  grid->selectRow(row);
  grid->scrollToItem(grid->item(row, kSource));
  grid->setFocus();
}

bool TItemMapView::RefuseAt(int row, const std::string& message) {
  // An out-of-range row, such as -1, still refuses but moves no focus.
  if (row >= 0 && row < RowCount()) FocusRow(row);
  return Refuse(FPackage.grdTables, message);
}

void TItemMapView::ShowIncludeColumn() {
  QTableWidget* grid = FPackage.grdTables;
  bool anyOut = false;
  // Stops at the first unchecked row; for three checked rows anyOut stays false and the column is
  // hidden.
  for (int r = 0; r < grid->rowCount() && !anyOut; ++r)
    anyOut = grid->item(r, kInclude)->checkState() != Qt::Checked;
  grid->setColumnHidden(kInclude, !anyOut);
}
