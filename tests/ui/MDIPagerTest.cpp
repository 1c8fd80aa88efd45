/*
 * Exercises TMDIPager over a plain QTabWidget: adding children through a factory function, closing
 * them one at a time or all at once, renaming tabs, and renaming through the tab menu's dialog.
 * TRefusingChild can veto its own close through Refuse, which is how CloseAll is stopped partway.
 * TRecordedDialogs collects the titles and messages of the dialogs the pager raises.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include "UTabRenameDlg.h"

#include "UMDIPager.h"
#include "UiTestSupport.h"

using namespace tabulo::test;

namespace {
// A child window that may refuse to close.
class TRefusingChild : public QLabel {
 public:
  using QLabel::QLabel;
  bool Refuse = false;

 protected:
  // Ignoring the close event is how a child refuses, and the pager's close calls see the refusal.
  void closeEvent(QCloseEvent* event) override {
    if (Refuse)
      event->ignore();
    else
      event->accept();
  }
};

struct PagerFixture : UiTest {
  PagerFixture() {
    UiApp();
    Tabs.resize(400, 300);
  }
  TRefusingChild* Add(const QString& caption) {
    // The factory always builds a TRefusingChild, so the widget AddChild returns can be cast back
    // to that type.
    return static_cast<TRefusingChild*>(
        Pager.AddChild([&] { return std::make_unique<TRefusingChild>(caption); }, caption));
  }
  QStringList Captions() const {
    QStringList list;
    for (int i = 0; i < Tabs.count(); ++i) list << Tabs.tabText(i);
    return list;
  }
  // Tabs is declared before Pager, so it already exists when the pager is constructed over it.
  QTabWidget Tabs;
  TMDIPager Pager{&Tabs};
  TRecordedDialogs Dialogs;
};
}  // namespace

TEST_F(PagerFixture, TabControlIsVisibleOnlyWhileChildrenExist) {
  EXPECT_FALSE(Tabs.isVisible());
  QPointer<QWidget> a = Add("A");
  EXPECT_TRUE(Tabs.isVisible());
  EXPECT_EQ(Pager.ActiveChild(), a.data());
  EXPECT_EQ(a->windowTitle(), "A");
  EXPECT_TRUE(Pager.CloseChild(a));
  // The child is only seen as deleted after FlushDeletes, so its deletion happens after CloseChild
  // returns rather than inside it.
  FlushDeletes();
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(Tabs.count(), 0);
  EXPECT_FALSE(Tabs.isVisible());
}

TEST_F(PagerFixture, ClosingActivatesTheTabBeforeOrTheLastWhenFirstClosed) {
  // Example: with A, B and C open and B current, closing B makes A current, the tab before it.
  // Then, with C and D added after A, closing A, the first tab, makes D current, the last.
  Add("A");
  QWidget* b = Add("B");
  Add("C");
  Tabs.setCurrentIndex(1);
  EXPECT_TRUE(b->close());  // the child's own close goes through the pager
  EXPECT_EQ(Captions(), QStringList({"A", "C"}));
  EXPECT_EQ(Tabs.currentIndex(), 0);

  Add("D");
  Pager.CloseChild(Pager.Child(0));
  EXPECT_EQ(Captions(), QStringList({"C", "D"}));
  EXPECT_EQ(Tabs.tabText(Tabs.currentIndex()), "D");
}

TEST_F(PagerFixture, RenameChangesTabAndChildCaptionUnlessBlank) {
  QWidget* a = Add("Query");
  EXPECT_FALSE(Pager.RenameTab(0, "   "));
  EXPECT_EQ(Tabs.tabText(0), "Query");
  EXPECT_TRUE(Pager.RenameTab(0, "Customers"));
  EXPECT_EQ(Tabs.tabText(0), "Customers");
  EXPECT_EQ(a->windowTitle(), "Customers");
}

TEST_F(PagerFixture, CloseAllStopsAtAChildThatRefuses) {
  Add("A");
  TRefusingChild* b = Add("B");
  Add("C");
  b->Refuse = true;
  // Closing goes from the last tab: C closes, then B refuses and stops the run, so A is never
  // asked. Once B allows closing, everything goes.
  EXPECT_FALSE(Pager.CloseAll());
  EXPECT_EQ(Captions(), QStringList({"A", "B"}));
  b->Refuse = false;
  EXPECT_TRUE(Pager.CloseAll());
  EXPECT_EQ(Tabs.count(), 0);
}

TEST_F(PagerFixture, FailedChildCreationShowsSystemErrorAndChangesNothing) {
  // The factory throws; AddChild returns null, adds no tab, and shows one "System Error" dialog.
  QWidget* made =
      Pager.AddChild([]() -> std::unique_ptr<QWidget> { throw std::runtime_error("x"); }, "Broken");
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(Tabs.count(), 0);
  ASSERT_EQ(Dialogs.Titles.size(), 1);
  EXPECT_EQ(Dialogs.Titles[0], "System Error");
  EXPECT_TRUE(Dialogs.Messages[0].startsWith("Form create error, please send mail to "));
  EXPECT_TRUE(Dialogs.Messages[0].endsWith("!"));
}

TEST_F(PagerFixture, TabMenuRenameAsksForTheNameAndAppliesIt) {
  Add("A");
  Add("Query");
  // The rename dialog is modal, so the timer answers it from inside its loop; it starts with the
  // current tab's name, "Query".
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TTabRenameDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Rename Tab Name");
    auto* edit = dialog->findChild<QLineEdit*>("edtNewName");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "Query");
    edit->setText("Orders");
    dialog->accept();
  });
  Pager.TabMenu()->findChild<QAction*>("actTabRename")->trigger();
  EXPECT_EQ(Captions(), QStringList({"A", "Orders"}));
}
