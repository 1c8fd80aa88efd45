/*
 * Drives the table-set choice controls held in a TSchemaChoiceUIPackage. The constructor fills and
 * selects the schema list, then connects the schema combo and the Show Views box to one handler.
 * That handler calls OnContainerChanged under a wait cursor and then reports the change. The Space
 * shortcut and Select All/None only flip check boxes. In each grid row, the kInclude column holds
 * the check box and the kTable column holds the name. SetTables builds the rows, and CheckOnly,
 * SelectAll and CheckedNames set or read the boxes.
 */
#include "USchemaChoiceView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <algorithm>

#include "UDBDictionary.h"
#include "USchemaChoiceUIPackage.h"
#include "USelectSourceDBSchemaDlg.h"
#include "USourceSchemaView.h"
#include "UWaitCursor.h"

namespace {
// The grid uses the source schema dialog's column constants.
constexpr int kInclude = TSelectSourceDBSchemaDlg::clmSourceInclude;
constexpr int kTable = TSelectSourceDBSchemaDlg::clmSourceTable;
}  // namespace

TSchemaChoiceView::TSchemaChoiceView(TSchemaChoiceUIPackage& package, TDBDictionary* dictionary)
    : FPackage(package) {
  RegisterEvent(FPackage.cbbSourceSchema, "OnChange");
  RegisterEvent(FPackage.chkShowViews, "OnClick");
  // The schema list is filled before the handlers below are connected, so filling and selecting it
  // never calls OnContainerChanged.
  TEventsOff off(this);
  // With no dictionary, or a database without schemas, the combo and its label are hidden and the
  // combo stays empty.
  const bool schemas = dictionary && dictionary->HasSchemas();
  FPackage.cbbSourceSchema->setVisible(schemas);
  FPackage.lblSourceSchema->setVisible(schemas);
  FPackage.cbbSourceSchema->clear();
  if (schemas) {
    const auto list = dictionary->GetSchemas();
    for (int i = 0; i < list->Count(); ++i)
      FPackage.cbbSourceSchema->addItem(QString::fromStdString((*list)[i]));
    const std::string current = dictionary->GetCurrentSchema();
    // An empty current schema falls back to the dictionary's default.
    SelectSchema(current.empty() ? dictionary->GetDefaultSchema() : current);
  }
  auto changed = [this](QObject* sender) {
    {
      // The wait cursor covers only the table list reread and is restored before the change is
      // reported; an unset OnContainerChanged is skipped.
      TWaitCursor wait;
      if (OnContainerChanged) OnContainerChanged();
    }
    NotifyChange(sender);
  };
  QObject::connect(FPackage.cbbSourceSchema, &QComboBox::currentIndexChanged, Context(),
                   [this, changed] { changed(FPackage.cbbSourceSchema); });
  QObject::connect(FPackage.chkShowViews, &QCheckBox::toggled, Context(),
                   [this, changed] { changed(FPackage.chkShowViews); });
  // Space on a row checks or unchecks it, wherever the row's focus is.
  auto* toggle = new QShortcut(QKeySequence(Qt::Key_Space), FPackage.grdTableList);
  // The shortcut fires only while the grid itself has focus, so Space elsewhere keeps its usual
  // meaning.
  toggle->setContext(Qt::WidgetShortcut);
  QObject::connect(toggle, &QShortcut::activated, Context(), [this] {
    QTableWidget* grid = FPackage.grdTableList;
    const int row = grid->currentRow();
    // With no current row there is nothing to toggle.
    if (row < 0) return;
    QTableWidgetItem* include = grid->item(row, kInclude);
    // Any column of the current row toggles that row's include box, and the toggle is not reported
    // as a change.
    include->setCheckState(include->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  QObject::connect(FPackage.btnSelectAll, &QPushButton::clicked, Context(),
                   [this] { SelectAll(true); });
  QObject::connect(FPackage.btnSelectNone, &QPushButton::clicked, Context(),
                   [this] { SelectAll(false); });
}

std::string TSchemaChoiceView::Schema() const {
  return FPackage.cbbSourceSchema->currentText().toStdString();
}

void TSchemaChoiceView::SelectSchema(const std::string& name) {
  TSourceSchemaView::SelectSchemaIn(FPackage.cbbSourceSchema, name);
}

bool TSchemaChoiceView::ShowViews() const { return FPackage.chkShowViews->isChecked(); }

void TSchemaChoiceView::SetShowViews(bool show) { FPackage.chkShowViews->setChecked(show); }

void TSchemaChoiceView::SetTables(const TStringList& names) {
  QTableWidget* grid = FPackage.grdTableList;
  // Repaints are held off while the rows are rebuilt.
  grid->setUpdatesEnabled(false);
  // The old items are deleted and the row count is then set to the new list, so no stale row
  // remains.
  grid->clearContents();
  grid->setRowCount(names.Count());
  for (int r = 0; r < names.Count(); ++r) {
    auto* include = new QTableWidgetItem();
    // Only the include cell is user-checkable; the name cell is neither checkable nor editable.
    include->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    include->setCheckState(Qt::Checked);
    grid->setItem(r, kInclude, include);
    auto* table = new QTableWidgetItem(QString::fromStdString(names[r]));
    table->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(r, kTable, table);
  }
  grid->setUpdatesEnabled(true);
}

void TSchemaChoiceView::CheckOnly(const TStringList& names) {
  QTableWidget* grid = FPackage.grdTableList;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const std::string name = grid->item(r, kTable)->text().toStdString();
    // The match is exact and case-sensitive, with one linear search per row; listed names that are
    // not in the grid are ignored.
    const bool listed =
        std::find(names.Items().begin(), names.Items().end(), name) != names.Items().end();
    grid->item(r, kInclude)->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
  }
}

void TSchemaChoiceView::SelectAll(bool include) {
  QTableWidget* grid = FPackage.grdTableList;
  for (int r = 0; r < grid->rowCount(); ++r)
    grid->item(r, kInclude)->setCheckState(include ? Qt::Checked : Qt::Unchecked);
}

TStringList TSchemaChoiceView::CheckedNames() const {
  TStringList names;
  QTableWidget* grid = FPackage.grdTableList;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, kInclude)->checkState() == Qt::Checked)
      names.Add(grid->item(r, kTable)->text().toStdString());
  return names;
}

int TSchemaChoiceView::RowCount() const { return FPackage.grdTableList->rowCount(); }

bool TSchemaChoiceView::Validate() {
  // At least one row must be checked; otherwise Refuse is given the grid and the message.
  if (!CheckedNames().Empty()) return true;
  return Refuse(FPackage.grdTableList, "Please select items.");
}
