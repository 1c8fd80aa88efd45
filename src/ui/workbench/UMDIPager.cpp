/*
 * Turns a QTabWidget into a container of child windows. AddChild builds a widget through a
 * factory, installs the pager as its event filter and adds a tab for it. Close requests pass
 * through eventFilter, which lets the child accept or refuse and calls ChildClosed to remove the
 * tab only on acceptance. A right-click on a tab records its index in MenuTab_, and the menu's
 * Close and Rename entries act on that index. ChildCountChanged reports the count after every add
 * and every close.
 */
#include "UMDIPager.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "UMessageDlg.h"
#include "UTabRenameDlg.h"

namespace {
// Where the "System Error" box asks the user to write.
constexpr const char* kSupportAddress = "support@korvane.example";
}  // namespace

TMDIPager::TMDIPager(QTabWidget* tabs, QObject* parent) : QObject(parent), Tabs_(tabs) {
  // Document mode and movable tabs. The control stays hidden until the first child is added.
  Tabs_->setDocumentMode(true);
  Tabs_->setMovable(true);
  Tabs_->hide();
  TabMenu_ = new QMenu(Tabs_);
  TabMenu_->setObjectName("pmTab");
  QAction* close = TabMenu_->addAction("Close");
  close->setObjectName("actTabClose");
  QAction* rename = TabMenu_->addAction("Rename");
  rename->setObjectName("actTabRename");
  connect(close, &QAction::triggered, this, [this] {
    // MenuTab_ may be -1 or out of range by now; Child then answers null and nothing is closed.
    if (QWidget* child = Child(MenuTab_)) CloseChild(child);
  });
  connect(rename, &QAction::triggered, this, &TMDIPager::RenameClicked);
  Tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Tabs_->tabBar(), &QWidget::customContextMenuRequested, this, &TMDIPager::ShowTabMenu);
}

QWidget* TMDIPager::AddChild(const std::function<std::unique_ptr<QWidget>()>& create,
                             const QString& caption) {
  std::unique_ptr<QWidget> form;
  // An exception derived from std::exception counts as a failed creation, the same as a null
  // answer. Other exceptions propagate.
  try {
    form = create();
  } catch (const std::exception&) {
    form.reset();
  }
  if (!form) {
    TMessageDlg::ShowError(
        Tabs_->window(), "System Error",
        QString("Form create error, please send mail to ") + kSupportAddress + "!");
    return nullptr;
  }
  // After release, addTab reparents the child to the tab widget, which takes ownership.
  QWidget* child = form.release();
  child->setWindowTitle(caption);
  // The filter is how the pager sees the child's Close event, whoever started it.
  child->installEventFilter(this);
  int index = Tabs_->addTab(child, caption);
  Tabs_->setCurrentIndex(index);
  Tabs_->show();
  emit ChildCountChanged(Tabs_->count());
  return child;
}

bool TMDIPager::CloseChild(QWidget* child) {
  // Only children of this pager are accepted. close() sends a Close event, which eventFilter
  // passes to the child to decide.
  if (!child || Tabs_->indexOf(child) < 0) return false;
  return child->close();
}

bool TMDIPager::CloseAll() {
  // The loop runs backwards so that removing a tab does not shift the indexes still to be visited.
  // It stops at the first child that refuses; the tabs after that one are already closed, and the
  // refusing child and those before it stay open.
  for (int i = Tabs_->count() - 1; i >= 0; --i)
    if (!CloseChild(Tabs_->widget(i))) return false;
  return true;
}

bool TMDIPager::RenameTab(int index, const QString& newName) {
  QWidget* child = Child(index);
  // The check uses the trimmed name, but the name is stored untrimmed.
  if (!child || newName.trimmed().isEmpty()) return false;
  Tabs_->setTabText(index, newName);
  child->setWindowTitle(newName);
  return true;
}

int TMDIPager::ChildCount() const { return Tabs_->count(); }

QWidget* TMDIPager::Child(int index) const {
  if (index < 0 || index >= Tabs_->count()) return nullptr;
  return Tabs_->widget(index);
}

QWidget* TMDIPager::ActiveChild() const { return Tabs_->currentWidget(); }

void TMDIPager::RenameClicked() {
  // When no valid right-clicked tab is recorded (for example, -1 before any right-click), the
  // current tab is renamed instead.
  if (!Child(MenuTab_)) MenuTab_ = Tabs_->currentIndex();
  if (!Child(MenuTab_)) return;
  TTabRenameDlg dialog(Tabs_->window());
  dialog.SetCurrentName(Tabs_->tabText(MenuTab_));
  if (dialog.exec() == QDialog::Accepted) RenameTab(MenuTab_, dialog.NewName());
}

// A child's close request is handed to the child first; only when it
// accepts does its tab go away.
bool TMDIPager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
  auto* child = qobject_cast<QWidget*>(watched);
  if (!child || Tabs_->indexOf(child) < 0) return QObject::eventFilter(watched, event);
  // The Close event goes straight to the child, so its closeEvent can accept or ignore it.
  // Returning true stops a second delivery.
  static_cast<QObject*>(child)->event(event);
  if (event->isAccepted()) ChildClosed(child);
  return true;
}

void TMDIPager::ChildClosed(QWidget* child) {
  int index = Tabs_->indexOf(child);
  child->removeEventFilter(this);
  Tabs_->removeTab(index);
  // The tab before the closed one becomes current. Closing tab 2 of 4 activates tab 1; closing tab
  // 0 of 3 activates the new last tab, index 1.
  if (Tabs_->count() > 0) Tabs_->setCurrentIndex(index > 0 ? index - 1 : Tabs_->count() - 1);
  // The child is detached from the tab widget and deleted later, not at once, because this call is
  // still inside that child's event handling.
  child->setParent(nullptr);
  child->deleteLater();
  if (Tabs_->count() == 0) Tabs_->hide();
  emit ChildCountChanged(Tabs_->count());
}

void TMDIPager::ShowTabMenu(const QPoint& pos) {
  int index = Tabs_->tabBar()->tabAt(pos);
  // tabAt answers -1 when the click is not on a tab, and then no menu opens.
  if (index < 0) return;
  Tabs_->setCurrentIndex(index);
  MenuTab_ = index;
  TabMenu_->popup(Tabs_->tabBar()->mapToGlobal(pos));
}
