/*
 * Dialog for designing a new table, or showing one read-only: a columns grid, an indexes grid, a
 * switch between form and SQL text, and OK and Cancel. The fill functions load the grids from a
 * field list or a table description. accept validates the entries, builds a table description from
 * the grids, has the creator create the table and reports the outcome through a process-wide
 * handler or a message form. The creator also supplies the type names, decides which optional
 * columns and the indexes tab appear, and cleans and checks names; without one, OK creates
 * nothing.
 */
#include "UCreateTableDlg.h"

#include <Qsci/qscilexer.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "UActionGuard.h"
#include "UDBDictionary.h"
#include "UMessageDlg.h"
#include "USqlEditor.h"
#include "USqlMessageForm.h"
#include "UStrUtils.h"
#include "UTableCreator.h"
#include "UTableInfo.h"

namespace {

const char* const kUnique = "UNIQUE";
const char* const kNonUnique = "NON_UNIQUE";

// One handler for all dialogs in the process; when set, CreateFromEntries calls it instead of
// showing the message form.
TCreateTableDlg::TShowOutcome& OutcomeHandler() {
  static TCreateTableDlg::TShowOutcome handler;
  return handler;
}

// A combo box as the cell editor: free text for data types, a fixed list
// for index kinds.
class TComboDelegate : public QStyledItemDelegate {
 public:
  // An editable box accepts any typed text; a fixed one allows only its items.
  TComboDelegate(bool editable, QObject* parent)
      : QStyledItemDelegate(parent), Editable_(editable) {}
  void SetItems(const QStringList& items) { Items_ = items; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setEditable(Editable_);
    box->addItems(Items_);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    QString text = index.data(Qt::EditRole).toString();
    // MatchFixedString ignores case, so "int" selects an item "INT".
    int i = box->findText(text, Qt::MatchFixedString);
    // Text not in the list is kept only by an editable box; a fixed box stays on the item addItems
    // made current.
    if (i >= 0)
      box->setCurrentIndex(i);
    else if (Editable_)
      box->setEditText(text);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    // The visible text is written back, whether typed or chosen.
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
  }

 private:
  bool Editable_;
  QStringList Items_;
};

QStringList ToQt(const TStringList& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << QString::fromStdString(list[i]);
  return out;
}

QToolButton* SmallButton(const QString& text, const QString& hint, const char* name,
                         QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(false);
  b->setMinimumWidth(28);
  return b;
}

QTableWidgetItem* CheckItem(bool checked) {
  auto* item = new QTableWidgetItem;
  // Without ItemIsEditable, the cell changes only through its check box.
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

}  // namespace

void TCreateTableDlg::SetOutcomeHandler(TShowOutcome handler) {
  OutcomeHandler() = std::move(handler);
}

TCreateTableDlg::TCreateTableDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("CreateTableDlg");
  setWindowTitle("Create Table");
  // Wide enough for every column of the columns grid without scrolling.
  resize(720, 388);

  lblSchema = new QLabel("Schema", this);
  lblSchema->setObjectName("lblSchema");
  cbbSchema = new QComboBox(this);
  cbbSchema->setObjectName("cbbSchema");
  cbbSchema->setMinimumWidth(140);
  lblTableName = new QLabel("Table Name", this);
  lblTableName->setObjectName("lblTableName");
  edtTableName = new QLineEdit(this);
  edtTableName->setObjectName("edtTableName");
  lblTableName->setBuddy(edtTableName);
  auto* top = new QHBoxLayout;
  top->addWidget(lblSchema);
  top->addWidget(cbbSchema);
  top->addSpacing(8);
  top->addWidget(lblTableName);
  top->addWidget(edtTableName, 1);

  pcTable = new QTabWidget(this);
  pcTable->setObjectName("pcTable");
  // Builds one tab page with a grid and its + and - buttons, and hands the new widgets back
  // through the reference parameters.
  auto makePage = [this](const char* name, QTableWidget*& grid, const char* gridName,
                         QToolButton*& insert, const char* insertName, QToolButton*& remove,
                         const char* removeName) {
    auto* page = new QWidget(pcTable);
    page->setObjectName(name);
    grid = new QTableWidget(page);
    grid->setObjectName(gridName);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    insert = SmallButton("+", "Insert Column", insertName, page);
    remove = SmallButton("-", "Delete Column", removeName, page);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(insert);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    return page;
  };
  tsColumns = makePage("tsColumns", grdColumns, "grdColumns", btnInsertColumn, "btnInsertColumn",
                       btnDeleteColumn, "btnDeleteColumn");
  tsIndexes = makePage("tsIndexes", grdIndexes, "grdIndexes", btnInsertIndex, "btnInsertIndex",
                       btnDeleteIndex, "btnDeleteIndex");
  pcTable->addTab(tsColumns, "Columns");
  pcTable->addTab(tsIndexes, "Indexes");

  grdColumns->setColumnCount(6);
  grdColumns->setHorizontalHeaderLabels(
      {"Field Name", "Data Type", "Default ", "Not Null", "Primary Key", "Auto Increment"});
  // Every caption shows whole; the type column holds "NVARCHAR(255)" and
  // the drop-down arrow of its editor.
  const QFontMetrics header = grdColumns->horizontalHeader()->fontMetrics();
  // A zero lets the caption alone set the width; each column takes the larger of its minimum and
  // its caption width plus 18.
  const int widths[] = {120, header.horizontalAdvance("NVARCHAR(255)") + 44, 70, 0, 0, 0};
  for (int c = 0; c < grdColumns->columnCount(); ++c) {
    const QString caption = grdColumns->horizontalHeaderItem(c)->text();
    grdColumns->setColumnWidth(c, std::max(widths[c], header.horizontalAdvance(caption) + 18));
  }
  // Its items are set later by SetTableCreator, whose cast relies on this delegate being a
  // TComboDelegate.
  grdColumns->setItemDelegateForColumn(ccType, new TComboDelegate(true, grdColumns));
  grdIndexes->setColumnCount(3);
  grdIndexes->setHorizontalHeaderLabels({"Index Name", "Columns", "Index Type"});
  grdIndexes->setColumnWidth(icName, 170);
  grdIndexes->setColumnWidth(icColumns, 240);
  auto* kinds = new TComboDelegate(false, grdIndexes);
  kinds->SetItems({kUnique, kNonUnique});
  grdIndexes->setItemDelegateForColumn(icType, kinds);

  // Only the columns grid reports cell changes; AddColumnRow blocks them, so filling never runs
  // ColumnItemChanged.
  connect(grdColumns, &QTableWidget::cellChanged, this, &TCreateTableDlg::ColumnItemChanged);
  connect(btnInsertColumn, &QToolButton::clicked, this, &TCreateTableDlg::InsertColumnRow);
  connect(btnDeleteColumn, &QToolButton::clicked, this, &TCreateTableDlg::DeleteColumnRow);
  connect(btnInsertIndex, &QToolButton::clicked, this, &TCreateTableDlg::InsertIndexRow);
  connect(btnDeleteIndex, &QToolButton::clicked, this, &TCreateTableDlg::DeleteIndexRow);

  pnlDesign = new QWidget(this);
  pnlDesign->setObjectName("pnlDesign");
  auto* design = new QVBoxLayout(pnlDesign);
  design->setContentsMargins(0, 0, 0, 0);
  design->addLayout(top);
  design->addWidget(pcTable, 1);

  pnlSql = new QWidget(this);
  pnlSql->setObjectName("pnlSql");
  edtSqlView = new TSqlEditor(pnlSql);
  edtSqlView->setObjectName("edtSqlView");
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  edtSqlView->lexer()->setDefaultFont(courier);
  edtSqlView->setReadOnly(true);
  auto* sqlLayout = new QVBoxLayout(pnlSql);
  sqlLayout->setContentsMargins(0, 0, 0, 0);
  sqlLayout->addWidget(edtSqlView);
  pnlSql->hide();

  btnChangeView = new QToolButton(this);
  btnChangeView->setObjectName("btnChangeView");
  btnChangeView->setText("View Form");
  btnChangeView->setPopupMode(QToolButton::MenuButtonPopup);
  auto* viewMenu = new QMenu(btnChangeView);
  QAction* viewSql = viewMenu->addAction("View SQL");
  viewSql->setObjectName("miViewSql");
  QAction* viewForm = viewMenu->addAction("View Form");
  viewForm->setObjectName("miViewForm");
  // ViewSql runs under TActionGuard::Run; ViewForm, which only swaps panels, is connected
  // directly.
  connect(viewSql, &QAction::triggered, this, [this] { TActionGuard::Run([this] { ViewSql(); }); });
  connect(viewForm, &QAction::triggered, this, &TCreateTableDlg::ViewForm);
  // A click on the button itself switches to whichever view is not shown.
  connect(btnChangeView, &QToolButton::clicked, this, [this] {
    TActionGuard::Run([this] {
      if (SqlShown())
        ViewForm();
      else
        ViewSql();
    });
  });
  btnChangeView->setMenu(viewMenu);
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnOK, &QPushButton::clicked, this, &TCreateTableDlg::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TCreateTableDlg::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(btnChangeView);
  bottom->addStretch();
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlDesign, 1);
  layout->addWidget(pnlSql, 1);
  layout->addLayout(bottom);
  // The schema widgets stay hidden until SetSchemas finds schemas.
  lblSchema->hide();
  cbbSchema->hide();
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::SetReadOnly(bool readOnly) {
  ReadOnly_ = readOnly;
  // In read-only mode rows cannot be added, removed or edited, and with Cancel hidden, OK just
  // closes.
  for (QToolButton* b : {btnInsertColumn, btnDeleteColumn, btnInsertIndex, btnDeleteIndex})
    b->setVisible(!readOnly);
  auto triggers = readOnly ? QAbstractItemView::NoEditTriggers
                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed;
  grdColumns->setEditTriggers(triggers);
  grdIndexes->setEditTriggers(triggers);
  edtTableName->setReadOnly(readOnly);
  btnCancel->setVisible(!readOnly);
  UpdateCaption();
}

// The caption says what the dialog does and on which database.
void TCreateTableDlg::UpdateCaption() {
  QString caption = "Create Table";
  // For example, read-only with table t on database d gives "View Table Struct - t (d)".
  if (ReadOnly_) {
    caption = "View Table Struct";
    if (!edtTableName->text().isEmpty()) caption += " - " + edtTableName->text();
  }
  if (!DatabaseName_.isEmpty()) caption += " (" + DatabaseName_ + ")";
  setWindowTitle(caption);
}

void TCreateTableDlg::SetSchemas(TDBDictionary* dictionary) {
  // The database name is set before UpdateCaption so the caption shows it; without a dictionary
  // the schema widgets are hidden and empty.
  DatabaseName_ = dictionary ? QString::fromStdString(dictionary->GetDatabaseName()) : QString();
  UpdateCaption();
  cbbSchema->clear();
  bool has = dictionary && dictionary->HasSchemas();
  lblSchema->setVisible(has);
  cbbSchema->setVisible(has);
  if (!has) return;
  if (auto schemas = dictionary->GetSchemas()) cbbSchema->addItems(ToQt(*schemas));
  cbbSchema->setCurrentText(QString::fromStdString(dictionary->GetCurrentSchema()));
}

void TCreateTableDlg::SetTableCreator(TTableCreator* creator) {
  Creator_ = creator;
  if (!creator) return;
  // Relies on the delegate set on the type column in the constructor.
  static_cast<TComboDelegate*>(grdColumns->itemDelegateForColumn(ccType))
      ->SetItems(ToQt(creator->GetTypeNames()));
  grdColumns->setColumnHidden(ccDefault, !creator->SupportsDefaultValue());
  grdColumns->setColumnHidden(ccNotNull, !creator->SupportsNotNull());
  grdColumns->setColumnHidden(ccAutoIncrement, !creator->SupportsAutoIncrement());
  // Tab 1 is the indexes page, the second added.
  pcTable->setTabVisible(1, creator->SupportsIndexes());
}

void TCreateTableDlg::SetFields(const TStringList& fields) { Fields_ = fields; }

void TCreateTableDlg::SetTableName(const std::string& name) {
  // Cleaning uses the creator current at call time, so SetTableCreator must come first for the
  // name to be cleaned.
  edtTableName->setText(QString::fromStdString(Creator_ ? Creator_->CleanTableName(name) : name));
  UpdateCaption();
}

std::string TCreateTableDlg::TableName() const { return Trim(edtTableName->text().toStdString()); }

void TCreateTableDlg::ClearGrids() {
  grdColumns->setRowCount(0);
  grdIndexes->setRowCount(0);
}

void TCreateTableDlg::AddColumnRow(int row, const QString& name, const QString& type,
                                   const QString& def, bool notNull, bool key, bool autoInc) {
  // Blocks cellChanged while the row is filled.
  QSignalBlocker block(grdColumns);
  grdColumns->insertRow(row);
  grdColumns->setItem(row, ccName, new QTableWidgetItem(name));
  grdColumns->setItem(row, ccType, new QTableWidgetItem(type));
  grdColumns->setItem(row, ccDefault, new QTableWidgetItem(def));
  grdColumns->setItem(row, ccNotNull, CheckItem(notNull));
  grdColumns->setItem(row, ccPrimaryKey, CheckItem(key));
  grdColumns->setItem(row, ccAutoIncrement, CheckItem(autoInc));
}

void TCreateTableDlg::AddIndexRow(int row, const QString& name, const QString& columns,
                                  bool unique) {
  // No blocker is needed: this grid's cellChanged is not connected.
  grdIndexes->insertRow(row);
  grdIndexes->setItem(row, icName, new QTableWidgetItem(name));
  grdIndexes->setItem(row, icColumns, new QTableWidgetItem(columns));
  grdIndexes->setItem(row, icType, new QTableWidgetItem(unique ? kUnique : kNonUnique));
}

std::string TCreateTableDlg::MakeUniqueName(const std::string& name, int limit) {
  // Keeps at least 1 character of the name. Worked with limit 10 (room 6): abc gives abc_1;
  // abcdef_1 is cut to abcdef, and its rest _1 gives abcdef_2; abcdefgh, with rest gh, gives
  // abcdef_1.
  const size_t room = size_t(std::max(limit - 4, 1));
  if (name.size() <= room) return name + "_1";
  std::string rest = name.substr(room);
  std::string cut = name.substr(0, room);
  int64_t n = 0;
  if (rest.size() > 1 && rest[0] == '_') {
    size_t digits = 1;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    // A number that does not convert falls through to "_1".
    if (digits > 1 && TryStrToInt64(rest.substr(1, digits - 1), n))
      return cut + "_" + std::to_string(n + 1);
  }
  return cut + "_1";
}

// Column names are compared without regard to case, as the database does.
std::string TCreateTableDlg::UniqueColumnName(const std::string& name,
                                              const std::vector<std::string>& placed) const {
  // 255 is the length limit when there is no creator.
  const int limit = Creator_ ? Creator_->GetMaxFieldNameLength() : 255;
  std::string result = name;
  auto taken = [&](const std::string& n) {
    return std::any_of(placed.begin(), placed.end(),
                       [&](const std::string& p) { return SameText(p, n); });
  };
  while (taken(result)) result = MakeUniqueName(result, limit);
  return result;
}

void TCreateTableDlg::FillFromFieldList() {
  ClearGrids();
  std::vector<std::string> placed;
  for (int i = 0; i < Fields_.Count(); ++i) {
    // An entry without "=" is all name; otherwise the part before "=" is the name. For example
    // id=INTEGER gives id of type INTEGER, while notes gives notes with the default type.
    std::string raw = Fields_.Names(i).empty() && Fields_[i].find('=') == std::string::npos
                          ? Fields_[i]
                          : Fields_.Names(i);
    std::string name = Creator_ ? Creator_->CleanFieldName(raw) : raw;
    name = UniqueColumnName(name, placed);
    placed.push_back(name);
    std::string type = Fields_.ValueFromIndex(i);
    // An empty type falls back to the creator's default.
    if (type.empty() && Creator_) type = Creator_->GetDefaultFieldType();
    AddColumnRow(grdColumns->rowCount(), QString::fromStdString(name), QString::fromStdString(type),
                 QString(), false, false, false);
  }
  pcTable->setCurrentWidget(tsColumns);
}

void TCreateTableDlg::FillFromTableInfo(const TTableInfo& info) {
  ClearGrids();
  // The schema is set when the box is shown or the description names one.
  if (cbbSchema->isVisible() || !info.FSchemaName.empty())
    cbbSchema->setCurrentText(QString::fromStdString(info.FSchemaName));
  SetTableName(info.FTableName);
  std::vector<std::string> placed;
  for (int i = 0; i < info.FFieldNames.Count(); ++i) {
    const std::string& source = info.FFieldNames[i];
    std::string name = Creator_ ? Creator_->CleanFieldName(source) : source;
    name = UniqueColumnName(name, placed);
    placed.push_back(name);
    // Type, default and flags are looked up by the source name, because the description is keyed
    // by it and not by the cleaned name.
    std::string type = info.FFieldTypes.Values(source);
    if (type.empty() && Creator_) type = Creator_->GetDefaultFieldType();
    AddColumnRow(grdColumns->rowCount(), QString::fromStdString(name), QString::fromStdString(type),
                 QString::fromStdString(info.FDefaultValues.Values(source)),
                 TTableInfo::IsTrue(info.FNotNulls, source),
                 TTableInfo::IsTrue(info.FPrimaryKeys, source),
                 TTableInfo::IsTrue(info.FAutoIncrements, source));
  }
  for (int i = 0; i < info.FIndexes.Count(); ++i) {
    std::string index = info.FIndexes.Names(i);
    std::string columns = info.FIndexes.ValueFromIndex(i);
    if (Creator_) columns = Creator_->FinishName(columns);
    // The index is UNIQUE when its type matches "UNIQUE" ignoring case; any other value makes it
    // non-unique.
    AddIndexRow(grdIndexes->rowCount(), QString::fromStdString(index),
                QString::fromStdString(columns), SameText(info.FIndexTypes.Values(index), kUnique));
  }
  pcTable->setCurrentWidget(tsColumns);
}

// Unchecking "Not Null" also unchecks the row's key and auto-increment.
void TCreateTableDlg::ColumnItemChanged(int row, int column) {
  // Only unchecking Not Null acts; the blocker keeps the unchecks from calling back here.
  if (column != ccNotNull || Checked(row, ccNotNull)) return;
  QSignalBlocker block(grdColumns);
  for (int c : {ccPrimaryKey, ccAutoIncrement})
    if (QTableWidgetItem* item = grdColumns->item(row, c)) item->setCheckState(Qt::Unchecked);
}

QString TCreateTableDlg::CellText(QTableWidget* grid, int row, int column) const {
  QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

bool TCreateTableDlg::Checked(int row, int column) const {
  QTableWidgetItem* item = grdColumns->item(row, column);
  return item && item->checkState() == Qt::Checked;
}

void TCreateTableDlg::InsertColumnRow() {
  int current = grdColumns->currentRow();
  // The new row goes after the current one, or at the end when there is no current row; an empty
  // grid gets row 0.
  int row = grdColumns->rowCount() == 0 ? 0 : std::min(current + 1, grdColumns->rowCount());
  if (current < 0) row = grdColumns->rowCount();
  AddColumnRow(row, QString(), QString(), QString(), false, false, false);
  grdColumns->setCurrentCell(row, ccName);
}

void TCreateTableDlg::InsertIndexRow() {
  int current = grdIndexes->currentRow();
  int row = grdIndexes->rowCount() == 0 ? 0 : std::min(current + 1, grdIndexes->rowCount());
  if (current < 0) row = grdIndexes->rowCount();
  AddIndexRow(row, QString(), QString(), false);
  grdIndexes->setCurrentCell(row, icName);
}

void TCreateTableDlg::DeleteColumnRow() {
  // An empty grid is ignored silently; only a missing selection gets a message.
  if (grdColumns->rowCount() == 0) return;
  int row = grdColumns->currentRow();
  if (row < 0) {
    TMessageDlg::ShowMessage(this, "Please select the COLUMN you want to delete.");
    return;
  }
  grdColumns->removeRow(row);
}

void TCreateTableDlg::DeleteIndexRow() {
  if (grdIndexes->rowCount() == 0) return;
  int row = grdIndexes->currentRow();
  if (row < 0) {
    TMessageDlg::ShowMessage(this, "Please select the INDEX you want to delete.");
    return;
  }
  grdIndexes->removeRow(row);
}

// Always returns false, so checks can end with return Fail(...).
bool TCreateTableDlg::Fail(QWidget* focus, const QString& message) {
  if (focus) focus->setFocus();
  TMessageDlg::ShowMessage(this, message);
  return false;
}

bool TCreateTableDlg::FailAt(QTableWidget* grid, int row, int column, const QString& message) {
  // Shows the grid's tab and the offending cell before the message.
  pcTable->setCurrentWidget(grid == grdColumns ? tsColumns : tsIndexes);
  grid->setCurrentCell(row, column);
  return Fail(grid, message);
}

// Checks run in order: table name, at least one column, then each column row, then each index row;
// the first failure stops and returns false. Duplicate names are compared on trimmed text with
// case.
bool TCreateTableDlg::ValidateEntries() {
  const std::string table = TableName();
  if (table.empty()) return Fail(edtTableName, "Please input Table Name");
  if (Creator_) {
    std::string message = Creator_->ValidateTableName(table);
    if (!message.empty()) return Fail(edtTableName, QString::fromStdString(message));
  }
  if (grdColumns->rowCount() == 0) {
    pcTable->setCurrentWidget(tsColumns);
    return Fail(grdColumns, "No Field, Please add");
  }
  for (int r = 0; r < grdColumns->rowCount(); ++r) {
    const QString n = QString::number(r + 1);
    const std::string name = Trim(CellText(grdColumns, r, ccName).toStdString());
    if (name.empty()) return FailAt(grdColumns, r, ccName, "Please input Field Name, Row: " + n);
    if (Creator_) {
      std::string message = Creator_->ValidateFieldName(name);
      if (!message.empty())
        return FailAt(grdColumns, r, ccName, QString::fromStdString(message) + " Row: " + n);
    }
    const QString type = CellText(grdColumns, r, ccType);
    if (type.trimmed().isEmpty())
      return FailAt(grdColumns, r, ccType, "Please select Data Type, Row: " + n);
    // A primary key on a type in the creator's LOB list is refused; the key is unchecked with
    // signals blocked and the row selected.
    if (Creator_ && Checked(r, ccPrimaryKey) &&
        Creator_->GetLobTypeNames().IndexOf(type.trimmed().toStdString()) >= 0) {
      {
        QSignalBlocker block(grdColumns);
        grdColumns->item(r, ccPrimaryKey)->setCheckState(Qt::Unchecked);
      }
      grdColumns->selectRow(r);
      return FailAt(grdColumns, r, ccPrimaryKey, "can not set primary key to data type " + type);
    }
    for (int m = 0; m < r; ++m)
      if (Trim(CellText(grdColumns, m, ccName).toStdString()) == name)
        return FailAt(grdColumns, r, ccName,
                      "Duplicate column name \"" + QString::fromStdString(name) + "\" at row " +
                          QString::number(m + 1) + " and row " + n);
  }
  for (int r = 0; r < grdIndexes->rowCount(); ++r) {
    const QString n = QString::number(r + 1);
    const std::string name = Trim(CellText(grdIndexes, r, icName).toStdString());
    if (name.empty()) return FailAt(grdIndexes, r, icName, "Please input Index Name, Row: " + n);
    if (Creator_) {
      std::string message = Creator_->ValidateIndexName(name);
      if (!message.empty())
        return FailAt(grdIndexes, r, icName, QString::fromStdString(message) + " Row: " + n);
    }
    if (CellText(grdIndexes, r, icColumns).trimmed().isEmpty())
      return FailAt(grdIndexes, r, icColumns, "Please input Columns, Row: " + n);
    for (int m = 0; m < r; ++m)
      if (Trim(CellText(grdIndexes, m, icName).toStdString()) == name)
        return FailAt(grdIndexes, r, icName,
                      "Duplicate index name \"" + QString::fromStdString(name) + "\" at row " +
                          QString::number(m + 1) + " and row " + n);
  }
  return true;
}

std::unique_ptr<TTableInfo> TCreateTableDlg::BuildTableInfo() const {
  auto info = std::make_unique<TTableInfo>();
  // The schema is empty while the box is hidden.
  info->FSchemaName =
      cbbSchema->isHidden() ? std::string() : cbbSchema->currentText().toStdString();
  info->FTableName = TableName();
  // Flags are written as "-1" for checked and "0" for unchecked.
  auto flag = [](bool on) { return std::string(on ? "-1" : "0"); };
  for (int r = 0; r < grdColumns->rowCount(); ++r) {
    std::string name = Trim(CellText(grdColumns, r, ccName).toStdString());
    info->FFieldNames.Add(name);
    // Every entry is name=value under the trimmed field name; a default is recorded only when not
    // empty.
    info->FFieldTypes.Add(name + "=" + Trim(CellText(grdColumns, r, ccType).toStdString()));
    info->FNotNulls.Add(name + "=" + flag(Checked(r, ccNotNull)));
    info->FPrimaryKeys.Add(name + "=" + flag(Checked(r, ccPrimaryKey)));
    info->FAutoIncrements.Add(name + "=" + flag(Checked(r, ccAutoIncrement)));
    std::string def = Trim(CellText(grdColumns, r, ccDefault).toStdString());
    if (!def.empty()) info->FDefaultValues.Add(name + "=" + def);
  }
  for (int r = 0; r < grdIndexes->rowCount(); ++r) {
    std::string name = Trim(CellText(grdIndexes, r, icName).toStdString());
    info->FIndexes.Add(name + "=" + Trim(CellText(grdIndexes, r, icColumns).toStdString()));
    // Any index type other than exactly UNIQUE is stored as NON_UNIQUE.
    info->FIndexTypes.Add(name + "=" +
                          (CellText(grdIndexes, r, icType) == kUnique ? kUnique : kNonUnique));
  }
  return info;
}

bool TCreateTableDlg::CreateFromEntries() {
  if (!Creator_) return false;
  std::unique_ptr<TTableInfo> info = BuildTableInfo();
  // The description lives only during this call, so the creator's pointer to it is cleared right
  // after CreateTable.
  Creator_->SetTableInfo(info.get());
  bool created = Creator_->CreateTable();
  Creator_->SetTableInfo(nullptr);
  const QString message = created ? "Table created." : "Table create failed.";
  const QString sql = QString::fromStdString(Creator_->GetSql());
  // The second argument is true on failure. Without a handler, one message form is created on
  // first use and reused, shown modally.
  if (OutcomeHandler()) {
    OutcomeHandler()(message, !created, sql);
  } else {
    if (!MessageForm_) MessageForm_ = std::make_unique<TSqlMessageForm>(this);
    MessageForm_->ShowMessageText(message, !created);
    MessageForm_->ShowSql(sql);
    MessageForm_->exec();
  }
  return created;
}

// In read-only mode OK only closes.
void TCreateTableDlg::accept() {
  if (ReadOnly_) {
    QDialog::accept();
    return;
  }
  // A failed check or a failed create keeps the dialog open with Created_ false.
  Created_ = false;
  if (!ValidateEntries()) return;
  bool created = false;
  // created stays false unless CreateFromEntries returns true.
  TActionGuard::Run([&] { created = CreateFromEntries(); });
  if (!created) return;
  Created_ = true;
  QDialog::accept();
}

void TCreateTableDlg::reject() {
  // Cancelling always reports no table created.
  Created_ = false;
  QDialog::reject();
}

void TCreateTableDlg::ViewSql() {
  btnChangeView->setText("View SQL");
  pnlDesign->hide();
  pnlSql->show();
  QString sql;
  // The SQL is rebuilt from the current grids each time, through BuildStatements rather than
  // CreateTable; without a creator the view is empty.
  if (Creator_) {
    std::unique_ptr<TTableInfo> info = BuildTableInfo();
    Creator_->SetTableInfo(info.get());
    Creator_->BuildStatements();
    Creator_->SetTableInfo(nullptr);
    sql = QString::fromStdString(Creator_->GetSql());
  }
  // The editor is made writable only for the moment the text is set.
  edtSqlView->setReadOnly(false);
  edtSqlView->setText(sql);
  edtSqlView->setReadOnly(true);
}

void TCreateTableDlg::ViewForm() {
  btnChangeView->setText("View Form");
  pnlSql->hide();
  pnlDesign->show();
}

// isHidden rather than isVisible, so the answer also holds before the dialog is shown.
bool TCreateTableDlg::SqlShown() const { return !pnlSql->isHidden(); }

QString TCreateTableDlg::SqlViewText() const { return edtSqlView->text(); }
