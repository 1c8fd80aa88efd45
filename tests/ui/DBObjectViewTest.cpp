/*
 * Tests the database object tree against a SQLite dictionary over a temporary file that holds two
 * tables, a view and a table whose name contains a space and a closing bracket. The fixture owns
 * the tree, label, schema box and popup menu that the view drives. Tests bind the view, select
 * nodes as a user would, and check the tree, the menu actions, and the messages and errors
 * recorded by Dialogs. The root node holds the folders, with Tables at child 0 and Views at child
 * 1.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "UDBObjectView.h"
#include "UDbRegistration.h"
#include "USqliteDBDictionary.h"
#include "UiDbFixture.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {
struct TreeFixture : UiTest {
  TreeFixture() {
    UiApp();
    RegisterDbClasses();
    Db = OpenSqlite(Dir.File("tree.db"));
    // Tables are created out of order so the tree's sorted listing can be seen; "odd ] name" sorts
    // first.
    Db->ExecSQL(
        "create table t2(a); create table t1(a); create view v1 as select * from t1;"
        "create table \"odd ] name\"(x)");
    Dictionary.SetConnection(Db.get());
    Executor = MakeExecutor(Db.get());
  }
  QTreeWidgetItem* Folder(int i) { return Tree.topLevelItem(0)->child(i); }
  QStringList Names(int folder) {
    QStringList names;
    for (int i = 0; i < Folder(folder)->childCount(); ++i)
      names << Folder(folder)->child(i)->text(0);
    return names;
  }
  // Sets both the current item and the selection, since Qt tracks them separately.
  void Select(QTreeWidgetItem* node) {
    Tree.setCurrentItem(node);
    node->setSelected(true);
  }
  TempDir Dir;
  std::unique_ptr<TUniConnection> Db;
  TSqliteDBDictionary Dictionary;
  std::unique_ptr<TUniSqlExecutor> Executor;
  QTreeWidget Tree;
  QLabel Label;
  QComboBox Schemas;
  QMenu Popup;
  // Built after the widgets it is given, following member declaration order.
  TDBObjectView View{&Tree, &Label, &Schemas, &Popup};
  TRecordedDialogs Dialogs;
};
}  // namespace

TEST_F(TreeFixture, BindListsTablesAndViewsUnderTheDatabaseNode) {
  View.Bind(&Dictionary, Executor.get());
  ASSERT_EQ(Tree.topLevelItemCount(), 1);
  EXPECT_EQ(Tree.topLevelItem(0)->text(0).toStdString(), Dir.File("tree.db"));
  EXPECT_EQ(Folder(0)->text(0), "Tables");
  EXPECT_EQ(Folder(1)->text(0), "Views");
  EXPECT_EQ(Names(0), QStringList({"odd ] name", "t1", "t2"}));
  EXPECT_EQ(Names(1), QStringList({"v1"}));
  EXPECT_TRUE(Tree.topLevelItem(0)->isExpanded());
  // SQLite has no schemas: the schema box stays out of sight.
  EXPECT_TRUE(Schemas.isHidden());
  QStringList captions;
  for (QAction* a : Popup.actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"Refresh", "Create Table", "Drop Table", "View Table Struct",
                                   "View Table Data"}));
}

// A view node gives an object name but an empty table name; a table node also becomes the
// dictionary's current table.
TEST_F(TreeFixture, SelectionDecidesWhatIsSelectedAndWhichItemsWork) {
  View.Bind(&Dictionary, Executor.get());
  EXPECT_FALSE(View.DropTableAction()->isEnabled());
  Select(Folder(1)->child(0));
  EXPECT_EQ(View.GetSelectedObjectName(), "v1");
  EXPECT_EQ(View.GetSelectedTableName(), "");
  EXPECT_FALSE(View.DropTableAction()->isEnabled());
  EXPECT_TRUE(View.ViewTableDataAction()->isEnabled());
  Select(Folder(0)->child(1));
  EXPECT_EQ(View.GetSelectedTableName(), "t1");
  EXPECT_EQ(Dictionary.GetCurrentTable(), "t1");
  EXPECT_TRUE(View.DropTableAction()->isEnabled());
  EXPECT_TRUE(View.CreateTableAction()->isEnabled());
  EXPECT_TRUE(View.ViewTableStructAction()->isEnabled());
}

// The first trigger is declined, so the tree keeps all three tables; the second is accepted and
// removes "odd ] name".
TEST_F(TreeFixture, DropTableAsksFirstAndDropsOnlyOnOk) {
  View.Bind(&Dictionary, Executor.get());
  Select(Folder(0)->child(0));
  Dialogs.Answer = false;
  View.DropTableAction()->trigger();
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  // The question names the table and the database it is dropped from.
  EXPECT_EQ(Dialogs.Messages[0],
            QString::fromStdString("Drop table odd ] name?\n\nDatabase: " + Dir.File("tree.db")));
  EXPECT_EQ(Names(0).size(), 3);

  Dialogs.Answer = true;
  Select(Folder(0)->child(0));
  View.DropTableAction()->trigger();
  EXPECT_EQ(Names(0), QStringList({"t1", "t2"}));
  EXPECT_TRUE(Dialogs.Errors.empty());
}

TEST_F(TreeFixture, DropWithoutATableAsksForOne) {
  View.Bind(&Dictionary, Executor.get());
  Select(Folder(1)->child(0));
  View.DropTable();
  View.ViewTableStruct();
  EXPECT_EQ(Dialogs.Messages, QStringList({"Please select a table.", "Please select a table."}));
}

// The table is dropped directly first, so the view's drop fails; its error names the table, and
// the tree still lists three entries.
TEST_F(TreeFixture, FailingDropGoesToTheErrorHandlerAndKeepsTheTree) {
  View.Bind(&Dictionary, Executor.get());
  Select(Folder(0)->child(1));
  Db->ExecSQL("drop table t1");  // gone behind the tree's back
  View.DropTableAction()->trigger();
  ASSERT_EQ(Dialogs.Errors.size(), 1u);
  EXPECT_NE(Dialogs.Errors[0].find("t1"), std::string::npos);
  EXPECT_EQ(Names(0).size(), 3);
}

TEST_F(TreeFixture, ClearEmptiesTheTreeAndDisablesTheMenu) {
  View.Bind(&Dictionary, Executor.get());
  View.Clear();
  EXPECT_EQ(Tree.topLevelItemCount(), 0);
  for (QAction* a : Popup.actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

// Child 2 of Tables is "t2"; activating it fires once, while activating the folder does not.
TEST_F(TreeFixture, ActivatingATableFiresViewDataButAFolderDoesNot) {
  View.Bind(&Dictionary, Executor.get());
  int fired = 0;
  View.OnViewData = [&] { ++fired; };
  emit Tree.itemActivated(Folder(0), 0);
  emit Tree.itemActivated(Folder(0)->child(2), 0);
  EXPECT_EQ(fired, 1);
}
