/*
 * Drives an object tree for one database: a root node with "Tables" and "Views" folders, filled
 * from a TDBDictionary for the schema chosen in the schema box. Bind attaches the dictionary and
 * SQL executor, fills the schemas, builds the tree and loads it; Clear detaches them again. A
 * context menu of five actions, built once, refreshes the tree, creates or drops a table, shows a
 * table's structure, or calls OnViewData. Each node stores its TNodeKind under Qt::UserRole, and
 * SelectedKind reads it back to enable actions and to tell the dictionary the current table.
 */
#include "UDBObjectView.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include "UActionGuard.h"
#include "UCreateTableDlg.h"
#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "UMessageDlg.h"
#include "UNewTableCreator.h"
#include "USqlExecutor.h"
#include "UTableCreator.h"
#include "UTableInfo.h"
#include "UWaitCursor.h"

namespace {
// A kind not listed falls out of the switch and gets an empty icon.
QIcon NodeIcon(QStyle* style, TDBObjectView::TNodeKind kind) {
  switch (kind) {
    case TDBObjectView::nkDatabase:
      return style->standardIcon(QStyle::SP_DriveHDIcon);
    case TDBObjectView::nkTables:
    case TDBObjectView::nkViews:
      return style->standardIcon(QStyle::SP_DirIcon);
    case TDBObjectView::nkTable:
      return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case TDBObjectView::nkView:
      return style->standardIcon(QStyle::SP_FileDialogContentsView);
  }
  return QIcon();
}

QTreeWidgetItem* MakeNode(QStyle* style, const QString& text, TDBObjectView::TNodeKind kind) {
  auto* node = new QTreeWidgetItem(QStringList(text));
  // This stored kind is how every later step tells the database, folders, tables and views apart;
  // the node text is the object name.
  node->setData(0, Qt::UserRole, int(kind));
  node->setIcon(0, NodeIcon(style, kind));
  return node;
}
}  // namespace

TDBObjectView::TDBObjectView(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaBox,
                             QMenu* popup, QObject* parent)
    : QObject(parent),
      Tree_(tree),
      SchemaLabel_(schemaLabel),
      SchemaBox_(schemaBox),
      Popup_(popup) {
  Tree_->setHeaderHidden(true);
  Tree_->setColumnCount(1);
  Tree_->setUniformRowHeights(true);
  Tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Tree_, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
  // Activating a table or view node runs OnViewData through the guard; folders, the root, or any
  // node while OnViewData is unset do nothing.
  connect(Tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    int kind = item->data(0, Qt::UserRole).toInt();
    if ((kind == nkTable || kind == nkView) && OnViewData) TActionGuard::Run(OnViewData);
  });
  connect(Tree_, &QWidget::customContextMenuRequested, this, &TDBObjectView::ShowPopup);
  connect(SchemaBox_, &QComboBox::currentTextChanged, this, &TDBObjectView::SchemaChanged);
  // Hidden and disabled until a bound dictionary reports schemas.
  SchemaLabel_->hide();
  SchemaBox_->hide();
  SchemaBox_->setEnabled(false);
  BuildMenu();
  EnableItems(false);
}

// The five items go in front of whatever the menu already holds; they are
// built once and kept across bindings.
void TDBObjectView::BuildMenu() {
  struct TItem {
    const char* Name;
    const char* Caption;
    const char* Hint;
    QKeySequence Key;
  };
  // Items_ keeps this order: 0 Refresh, 1 Create, 2 Drop, 3 View Struct, 4 View Data.
  // SelectionChanged and EnableItems address the actions by these positions.
  const TItem items[] = {
      {"miRefresh", "Refresh", "Refresh Object Tree", QKeySequence::Refresh},
      {"miCreateTable", "Create Table", "Create New Table", QKeySequence()},
      {"miDropTable", "Drop Table", "Drop Table", QKeySequence(Qt::Key_Delete)},
      {"miViewTableStruct", "View Table Struct", "View Table Struct", QKeySequence()},
      {"miViewTableData", "View Table Data", "View Table Data", QKeySequence(Qt::Key_F3)}};
  // value(0) yields null for an empty menu, and inserting before null appends, so the items lead
  // either way; a separator follows only when there were earlier items.
  QAction* before = Popup_->actions().value(0);
  for (int i = 0; i < 5; ++i) {
    auto* action = new QAction(items[i].Caption, Popup_);
    action->setObjectName(items[i].Name);
    action->setToolTip(items[i].Hint);
    action->setStatusTip(items[i].Hint);
    action->setShortcut(items[i].Key);
    // Added to the tree with WidgetShortcut context, so Delete, F3 and Refresh act only while the
    // tree has focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    Tree_->addAction(action);
    Popup_->insertAction(before, action);
    Items_[i] = action;
  }
  if (before) Popup_->insertSeparator(before);
  connect(Items_[0], &QAction::triggered, this,
          [this] { TActionGuard::Run([this] { Refresh(); }); });
  connect(Items_[1], &QAction::triggered, this,
          [this] { TActionGuard::Run([this] { CreateTable(); }); });
  connect(Items_[2], &QAction::triggered, this,
          [this] { TActionGuard::Run([this] { DropTable(); }); });
  connect(Items_[3], &QAction::triggered, this,
          [this] { TActionGuard::Run([this] { ViewTableStruct(); }); });
  connect(Items_[4], &QAction::triggered, this, [this] {
    if (OnViewData) TActionGuard::Run(OnViewData);
  });
}

void TDBObjectView::Bind(TDBDictionary* dictionary, TSqlExecutor* executor) {
  Dictionary_ = dictionary;
  Executor_ = executor;
  // The order is required: FillSchemas sets the dictionary's current schema, and BuildTree creates
  // the root and folders that Refresh fills. Refresh returns early when there is no root.
  FillSchemas();
  BuildTree();
  Refresh();
  EnableItems(true);
}

void TDBObjectView::Bind(TDBObjectFactory& factory) {
  Bind(&factory.GetDBDictionary(), &factory.GetSqlExecutor());
}

void TDBObjectView::Clear() {
  {
    // Blocked because Dictionary_ is still set at this point; a text change would otherwise run
    // SchemaChanged and reload the tree for an empty schema.
    QSignalBlocker block(SchemaBox_);
    SchemaBox_->clear();
  }
  Tree_->clear();
  Dictionary_ = nullptr;
  Executor_ = nullptr;
  EnableItems(false);
}

void TDBObjectView::FillSchemas() {
  // Blocked so filling the box and selecting the default does not trigger SchemaChanged and an
  // extra reload; the dictionary's schema is set directly at the end.
  QSignalBlocker block(SchemaBox_);
  SchemaBox_->clear();
  bool hasSchemas = Dictionary_->HasSchemas();
  SchemaLabel_->setVisible(hasSchemas);
  SchemaBox_->setVisible(hasSchemas);
  // Without schemas the box stays empty, and GetSchemaName returns an empty string, which the
  // table and view queries then receive.
  if (!hasSchemas) return;
  std::unique_ptr<TStringList> schemas = Dictionary_->GetSchemas();
  for (int i = 0; i < schemas->Count(); ++i)
    SchemaBox_->addItem(QString::fromStdString((*schemas)[i]));
  // In a non-editable box, a default that is not among the items leaves the current item at the
  // first entry.
  SchemaBox_->setCurrentText(QString::fromStdString(Dictionary_->GetDefaultSchema()));
  SchemaBox_->setEnabled(true);
  Dictionary_->SetCurrentSchema(GetSchemaName());
}

void TDBObjectView::BuildTree() {
  Tree_->clear();
  QStyle* style = Tree_->style();
  QTreeWidgetItem* root =
      MakeNode(style, QString::fromStdString(Dictionary_->GetDatabaseName()), nkDatabase);
  root->setToolTip(0, root->text(0));
  for (TNodeKind kind : {nkTables, nkViews}) {
    QTreeWidgetItem* folder = MakeNode(style, kind == nkTables ? "Tables" : "Views", kind);
    // ShowIndicator shows the expand arrow even on an empty folder.
    folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    root->addChild(folder);
  }
  Tree_->addTopLevelItem(root);
}

void TDBObjectView::Refresh() {
  if (!Dictionary_ || Tree_->topLevelItemCount() == 0) return;
  TWaitCursor wait;
  std::string schema = GetSchemaName();
  QStyle* style = Tree_->style();
  // Updates are suspended while both folders are rebuilt, so the tree repaints once.
  Tree_->setUpdatesEnabled(false);
  for (TNodeKind kind : {nkTables, nkViews}) {
    QTreeWidgetItem* folder = Folder(kind);
    // takeChildren detaches the old nodes, and qDeleteAll frees them, since detached items are not
    // deleted by the tree.
    qDeleteAll(folder->takeChildren());
    std::unique_ptr<TStringList> names =
        kind == nkTables ? Dictionary_->GetTables(schema) : Dictionary_->GetViews(schema);
    QList<QTreeWidgetItem*> nodes;
    for (int i = 0; i < names->Count(); ++i)
      nodes << MakeNode(style, QString::fromStdString((*names)[i]),
                        kind == nkTables ? nkTable : nkView);
    folder->addChildren(nodes);
  }
  Tree_->setUpdatesEnabled(true);
  Tree_->topLevelItem(0)->setExpanded(true);
  Folder(nkTables)->setExpanded(true);
  Tree_->scrollToTop();
  // Called directly so the actions and the dictionary's current table match the rebuilt tree.
  SelectionChanged();
}

QTreeWidgetItem* TDBObjectView::Folder(TNodeKind kind) const {
  QTreeWidgetItem* root = Tree_->topLevelItem(0);
  // Relies on BuildTree's order: Tables is child 0, Views is child 1.
  return root ? root->child(kind == nkTables ? 0 : 1) : nullptr;
}

TDBObjectView::TNodeKind TDBObjectView::SelectedKind() const {
  QTreeWidgetItem* node = Tree_->currentItem();
  // A current item that is not selected counts as nkDatabase, so no table action applies to it.
  if (!node || !node->isSelected()) return nkDatabase;
  return TNodeKind(node->data(0, Qt::UserRole).toInt());
}

std::string TDBObjectView::GetSelectedTableName() const {
  if (SelectedKind() != nkTable) return std::string();
  return Tree_->currentItem()->text(0).toStdString();
}

std::string TDBObjectView::GetSelectedObjectName() const {
  TNodeKind kind = SelectedKind();
  if (kind != nkTable && kind != nkView) return std::string();
  return Tree_->currentItem()->text(0).toStdString();
}

std::string TDBObjectView::GetSchemaName() const { return SchemaBox_->currentText().toStdString(); }

void TDBObjectView::SchemaChanged() {
  if (!Dictionary_ || Tree_->topLevelItemCount() == 0) return;
  // The root's text becomes the schema name, replacing the database name BuildTree gave it.
  Tree_->topLevelItem(0)->setText(0, SchemaBox_->currentText());
  Dictionary_->SetCurrentSchema(GetSchemaName());
  TActionGuard::Run([this] { Refresh(); });
}

void TDBObjectView::SelectionChanged() {
  bool table = SelectedKind() == nkTable;
  // Drop and View Struct need a table, and View Data also accepts a view; none of them is enabled
  // while unbound.
  Items_[2]->setEnabled(Dictionary_ && table);
  Items_[3]->setEnabled(Dictionary_ && table);
  Items_[4]->setEnabled(Dictionary_ && !GetSelectedObjectName().empty());
  if (Dictionary_) Dictionary_->SetCurrentTable(GetSelectedTableName());
}

void TDBObjectView::EnableItems(bool bound) {
  Items_[0]->setEnabled(bound);
  Items_[1]->setEnabled(bound);
  if (!bound) {
    for (int i = 2; i < 5; ++i) Items_[i]->setEnabled(false);
    return;
  }
  SelectionChanged();
}

void TDBObjectView::DropTable() {
  std::string table = GetSelectedTableName();
  // The one message covers both no table selected and an unbound view.
  if (table.empty() || !Dictionary_ || !Executor_) {
    TMessageDlg::ShowMessage(Tree_->window(), "Please select a table.");
    return;
  }
  if (!TMessageDlg::Confirm(Tree_->window(),
                            QString::fromStdString("Drop table " + table + "?\n\nDatabase: " +
                                                   Dictionary_->GetDatabaseName())))
    return;
  {
    TWaitCursor wait;
    // The dictionary qualifies the name with the current schema. Refresh runs only after Execute
    // returns, so a thrown error leaves the tree as it was.
    Executor_->Execute("drop table " + Dictionary_->GetQualifiedName(GetSchemaName(), table));
  }
  Refresh();
}

void TDBObjectView::ViewTableStruct() {
  std::string table = GetSelectedTableName();
  if (table.empty() || !Dictionary_) {
    TMessageDlg::ShowMessage(Tree_->window(), "Please select a table.");
    return;
  }
  std::unique_ptr<TTableInfo> info = Dictionary_->GetTableInfo(GetSchemaName(), table);
  std::unique_ptr<TTableCreator> creator =
      TDBObjectFactory::CreateTableCreator(Dictionary_->GetProviderName());
  // Declared after the creator, the dialog is destroyed first, so the creator it uses stays valid
  // for its whole life.
  TCreateTableDlg dialog(Tree_->window());
  dialog.SetReadOnly(true);
  dialog.SetTableCreator(creator.get());
  dialog.SetSchemas(Dictionary_);
  dialog.FillFromTableInfo(*info);
  dialog.exec();
}

void TDBObjectView::CreateTable() {
  if (!Dictionary_ || !Executor_) return;
  TNewTableCreator creator(Tree_->window());
  creator.SetDatabase(Dictionary_->GetProviderName(), Dictionary_, Executor_);
  // Reloads the tree only when the creator reports a table was made.
  if (creator.Execute()) Refresh();
}

void TDBObjectView::ShowPopup(const QPoint& pos) {
  // Right-clicking a node first makes it current, so the menu's enabled items match it; on empty
  // space the selection stays as it was.
  if (QTreeWidgetItem* node = Tree_->itemAt(pos)) Tree_->setCurrentItem(node);
  Popup_->popup(Tree_->viewport()->mapToGlobal(pos));
}
