// Drives one database tree of the main window: a root node named after the
// database with "Tables" and "Views" below it, the schema box above it, and
// its pop-up menu (Refresh, Create Table, Drop Table, View Table Struct,
// View Table Data). It owns none of the widgets.
#pragma once

#include <QObject>
#include <functional>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TDBDictionary;
class TDBObjectFactory;
class TSqlExecutor;

class TDBObjectView : public QObject {
  Q_OBJECT
 public:
  // Node kinds, kept in each node's Qt::UserRole; they are also the image
  // indexes of the nodes.
  enum TNodeKind { nkDatabase = 0, nkTables = 1, nkViews = 2, nkTable = 3, nkView = 4 };

  TDBObjectView(QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaBox, QMenu* popup,
                QObject* parent = nullptr);

  // Fired by "View Table Data" and by double-clicking a table or view.
  std::function<void()> OnViewData;

  // Binds the tree to a database: its dictionary and the executor that
  // runs drop statements (neither owned). Fills the schema box, builds the
  // tree, refreshes it and enables the menu.
  void Bind(TDBDictionary* dictionary, TSqlExecutor* executor);
  // The same with the factory's dictionary and executor.
  void Bind(TDBObjectFactory& factory);
  // Empties the schema box and the tree and disables the menu.
  void Clear();
  // Reads the tables and views of the schema box's schema again.
  void Refresh();
  // The selected table (a node under "Tables"), else empty.
  std::string GetSelectedTableName() const;
  // The selected table or view, else empty.
  std::string GetSelectedObjectName() const;
  std::string GetSchemaName() const;

  // "Drop table <name>?"; on OK drops it and refreshes. Without a table
  // selected: "Please select a table.".
  void DropTable();
  // The table's structure in the read-only create-table dialog. Without a
  // table selected: "Please select a table.".
  void ViewTableStruct();
  // The empty create-table dialog for this database; refreshes the tree
  // when a table was created.
  void CreateTable();

  QAction* RefreshAction() const { return Items_[0]; }
  QAction* CreateTableAction() const { return Items_[1]; }
  QAction* DropTableAction() const { return Items_[2]; }
  QAction* ViewTableStructAction() const { return Items_[3]; }
  QAction* ViewTableDataAction() const { return Items_[4]; }

 private:
  void BuildMenu();
  void BuildTree();
  void FillSchemas();
  void SchemaChanged();
  void SelectionChanged();
  void EnableItems(bool bound);
  void ShowPopup(const QPoint& pos);
  QTreeWidgetItem* Folder(TNodeKind kind) const;
  TNodeKind SelectedKind() const;

  QTreeWidget* Tree_;
  QLabel* SchemaLabel_;
  QComboBox* SchemaBox_;
  QMenu* Popup_;
  TDBDictionary* Dictionary_ = nullptr;
  TSqlExecutor* Executor_ = nullptr;
  QAction* Items_[5] = {};
};
