/*
 * Drives the target step's controls: the table combo filled from the dictionary for FSchema, the
 * load type, an update-key list refilled on each table change, the incremental column and the
 * delete-missing checkboxes. Selections made from code block signals and call the follow-up refill
 * or show step themselves. User changes reach the connected lambdas, which do the same and then
 * notify. Validate refuses combinations of load type, key, incremental column and deletion that
 * cannot run.
 */
#include "UDestTableView.h"

#include "UActionGuard.h"
#include "UDBDictionary.h"
#include "UStrUtils.h"

namespace {
// The comparison is exact and case-sensitive; only these two load types need a key to find the row
// to change.
bool UsesUpdateKey(const std::string& loadType) {
  return loadType == "Update" || loadType == "Upsert";
}
}  // namespace

TDestTableView::TDestTableView(TDestTableUIPackage& package, TDBDictionary* dictionary)
    : FPackage(package), FDictionary(dictionary) {
  RegisterEvent(FPackage.cbbDestTable, "OnChange");
  RegisterEvent(FPackage.cbbLoadType, "OnChange");
  RegisterEvent(FPackage.cbbUpdateKey, "OnChange");
  RegisterEvent(FPackage.cbbIncrementalColumn, "OnChange");
  RegisterEvent(FPackage.chkDeleteMissing, "OnClick");
  RegisterEvent(FPackage.chkAllowMassDelete, "OnClick");
  {
    // Events are off during the first fill, and the handlers are connected only after it, so
    // building the view reports nothing.
    TEventsOff off(this);
    if (FDictionary) FSchema = FDictionary->GetDefaultSchema();
    FillTables();
    FPackage.cbbDestTable->setCurrentIndex(-1);
    FillUpdateKeys();
    ShowUpdateKey();
  }
  QObject::connect(FPackage.cbbDestTable, &QComboBox::currentIndexChanged, Context(), [this] {
    // The keys are refilled before reporting, so the key list already belongs to the new table
    // when the change goes out.
    FillUpdateKeys();
    NotifyChange(FPackage.cbbDestTable);
  });
  QObject::connect(FPackage.cbbLoadType, &QComboBox::currentIndexChanged, Context(), [this] {
    ShowUpdateKey();
    NotifyChange(FPackage.cbbLoadType);
  });
  QObject::connect(FPackage.cbbUpdateKey, &QComboBox::currentTextChanged, Context(),
                   [this] { NotifyChange(FPackage.cbbUpdateKey); });
  QObject::connect(FPackage.cbbIncrementalColumn, &QComboBox::currentTextChanged, Context(),
                   [this] { NotifyChange(FPackage.cbbIncrementalColumn); });
  QObject::connect(FPackage.chkDeleteMissing, &QCheckBox::toggled, Context(), [this] {
    ShowUpdateKey();
    NotifyChange(FPackage.chkDeleteMissing);
  });
  QObject::connect(FPackage.chkAllowMassDelete, &QCheckBox::toggled, Context(),
                   [this] { NotifyChange(FPackage.chkAllowMassDelete); });
  QObject::connect(FPackage.btnRefreshTables, &QToolButton::clicked, Context(),
                   [this] { TActionGuard::Run([this] { Refresh(); }); });
  QObject::connect(FPackage.btnNewTable, &QToolButton::clicked, Context(),
                   [this] { TActionGuard::Run([this] { NewTable(); }); });
}

void TDestTableView::FillTables() {
  QComboBox* box = FPackage.cbbDestTable;
  // The blocker keeps clear and addItem from running the table handler; callers refill the update
  // keys through SelectTable.
  const QSignalBlocker quiet(box);
  box->clear();
  if (!FDictionary) return;
  const auto tables = FDictionary->GetTables(FSchema);
  for (int i = 0; i < tables->Count(); ++i) box->addItem(QString::fromStdString((*tables)[i]));
  // Adding to an empty combo makes item 0 current; setting -1 undoes that, so no table is chosen
  // until one is selected.
  box->setCurrentIndex(-1);
}

void TDestTableView::SelectTable(const std::string& name) {
  QComboBox* box = FPackage.cbbDestTable;
  {
    const QSignalBlocker quiet(box);
    // Example: "orders" with the list holding "ORDERS" selects it through MatchFixedString; an
    // unknown or empty name gives -1, nothing chosen.
    box->setCurrentIndex(
        name.empty() ? -1 : box->findText(QString::fromStdString(name), Qt::MatchFixedString));
  }
  // The table signal was blocked, so the update keys are refilled here.
  FillUpdateKeys();
}

std::string TDestTableView::Table() const {
  return FPackage.cbbDestTable->currentText().toStdString();
}

void TDestTableView::SelectLoadType(const std::string& name) {
  QComboBox* box = FPackage.cbbLoadType;
  {
    const QSignalBlocker quiet(box);
    // An unknown name gives -1, and LoadType then returns an empty text.
    box->setCurrentIndex(box->findText(QString::fromStdString(name), Qt::MatchFixedString));
  }
  ShowUpdateKey();
}

std::string TDestTableView::LoadType() const {
  return FPackage.cbbLoadType->currentText().toStdString();
}

void TDestTableView::SelectUpdateKey(const std::string& name) {
  QComboBox* box = FPackage.cbbUpdateKey;
  const QSignalBlocker quiet(box);
  const int index = box->findText(QString::fromStdString(name), Qt::MatchFixedString);
  box->setCurrentIndex(index);
  // An unknown key also clears the edit text, so no earlier key stays shown.
  if (index < 0) box->setEditText(QString());
}

std::string TDestTableView::UpdateKey() const {
  return FPackage.cbbUpdateKey->currentText().toStdString();
}

void TDestTableView::SetIncrementalColumns(const std::vector<std::string>& columns) {
  QComboBox* box = FPackage.cbbIncrementalColumn;
  const QSignalBlocker quiet(box);
  // The text is kept across the refill, so a typed column missing from the new list survives; the
  // empty first entry stands for every row.
  const QString chosen = box->currentText();
  box->clear();
  box->addItem(QString());
  for (const std::string& column : columns) box->addItem(QString::fromStdString(column));
  box->setEditText(chosen);
}

void TDestTableView::SelectIncrementalColumn(const std::string& name) {
  QComboBox* box = FPackage.cbbIncrementalColumn;
  const QSignalBlocker quiet(box);
  const int index = box->findText(QString::fromStdString(name), Qt::MatchFixedString);
  // A name not in the list is put in as typed text, so a saved column that the source lacks stays
  // visible.
  if (index >= 0)
    box->setCurrentIndex(index);
  else
    box->setEditText(QString::fromStdString(name));
}

std::string TDestTableView::IncrementalColumn() const {
  // Trimmed, so spaces alone count as empty, meaning every row.
  return Trim(FPackage.cbbIncrementalColumn->currentText().toStdString());
}

void TDestTableView::SetDeleteMissing(bool on, bool allowMassDelete) {
  {
    const QSignalBlocker quiet(FPackage.chkDeleteMissing);
    // Both checkboxes are blocked; the ShowUpdateKey call below does the handlers' work.
    const QSignalBlocker quietToo(FPackage.chkAllowMassDelete);
    FPackage.chkDeleteMissing->setChecked(on);
    FPackage.chkAllowMassDelete->setChecked(allowMassDelete);
  }
  ShowUpdateKey();
}

bool TDestTableView::DeleteMissing() const { return FPackage.chkDeleteMissing->isChecked(); }

bool TDestTableView::AllowMassDelete() const { return FPackage.chkAllowMassDelete->isChecked(); }

void TDestTableView::FillUpdateKeys() {
  QComboBox* box = FPackage.cbbUpdateKey;
  const QSignalBlocker quiet(box);
  box->clear();
  box->setEditText(QString());
  const std::string table = Table();
  if (table.empty() || !FDictionary) return;
  // A copy of the dictionary's list, so the other fields can be appended to it.
  TStringList keys = *FDictionary->GetUniqueIndexFields(FSchema, table);
  const auto fields = FDictionary->GetFieldNames(FSchema, table);
  // Example: keys [ID] and fields [id, NAME]: "id" matches "ID" under SameText and is skipped,
  // giving ID, NAME.
  for (int i = 0; i < fields->Count(); ++i) {
    bool listed = false;
    for (int k = 0; k < keys.Count() && !listed; ++k) listed = SameText(keys[k], (*fields)[i]);
    if (!listed) keys.Add((*fields)[i]);
  }
  for (int i = 0; i < keys.Count(); ++i) box->addItem(QString::fromStdString(keys[i]));
  // No key is chosen after a refill; Refresh reselects the old one when it is still listed.
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

void TDestTableView::ShowUpdateKey() {
  // Example: Append hides the key while DeleteMissing is off and shows it once DeleteMissing is
  // checked.
  const bool show = UsesUpdateKey(LoadType()) || DeleteMissing();
  FPackage.lblUpdateKey->setVisible(show);
  FPackage.cbbUpdateKey->setVisible(show);
  // Mass delete can be changed only while DeleteMissing is on; the controller also saves it as
  // false otherwise.
  FPackage.chkAllowMassDelete->setEnabled(DeleteMissing());
}

void TDestTableView::SchemaChanged(const std::string& schema) {
  // The comparison is exact, so a name differing only in case still refills the list.
  if (schema == FSchema) return;
  FSchema = schema;
  // Read before FillTables clears the combo, so the same table is reselected when the new schema
  // has it.
  const std::string table = Table();
  FillTables();
  SelectTable(table);
}

// The update key stays chosen while the refreshed table still has it.
void TDestTableView::Refresh() {
  // Both are read before the refill clears the table and key choices.
  const std::string table = Table();
  const std::string key = UpdateKey();
  FillTables();
  SelectTable(table);
  if (!key.empty() &&
      FPackage.cbbUpdateKey->findText(QString::fromStdString(key), Qt::MatchFixedString) >= 0)
    SelectUpdateKey(key);
}

void TDestTableView::NewTable() {
  FCreator.SetDestSchema(FSchema);
  if (!FCreator.Execute(FPackage.cbbDestTable->window())) return;
  FillTables();
  SelectTable(FCreator.CreatedTableName());
  // Reported as a change of the new-table button, since SelectTable blocks the table combo's
  // signal.
  NotifyChange(FPackage.btnNewTable);
}

void TDestTableView::SourceChanged(const std::string& itemName) {
  SelectTable(itemName);
  // An item name with no matching table clears the choice without reporting.
  if (!Table().empty()) NotifyChange(FPackage.cbbDestTable);
}

bool TDestTableView::Validate() {
  if (Trim(Table()).empty())
    return Refuse(FPackage.cbbDestTable,
                  "Choose the target table from the list, or make one with New.");
  if (Trim(LoadType()).empty()) return Refuse(FPackage.cbbLoadType, "Choose a load type.");
  if (UsesUpdateKey(LoadType()) && UpdateKey().empty())
    return Refuse(FPackage.cbbUpdateKey, "Choose the update key: the column that finds each row to update.");
  // Example: incremental column "ID" with load type Update is refused; with Upsert it passes.
  if (!IncrementalColumn().empty() && LoadType() != "Append" && LoadType() != "Upsert")
    return Refuse(FPackage.cbbIncrementalColumn,
                  "An incremental copy goes on from the target's rows: choose Append or Upsert, "
                  "or leave Incremental by empty.");
  // Checked before the key test, so Replace with DeleteMissing is refused for its load type and
  // not for a missing key.
  if (DeleteMissing() && LoadType() == "Replace")
    return Refuse(FPackage.chkDeleteMissing,
                  "Replace empties the table first: choose Append, Update or Upsert to delete "
                  "only the rows gone from the source.");
  if (DeleteMissing() && Trim(UpdateKey()).empty())
    return Refuse(FPackage.cbbUpdateKey,
                  "Choose the key: the column that tells which source row a target row is.");
  return true;
}
