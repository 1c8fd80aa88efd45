// The child windows of the main window as pages of a tab control: one tab
// per child, the tab control hidden while there is none. Closing a child
// (by its own close, the tab menu or CloseAll) removes its tab, activates
// the tab before it (the last one when it was the first) and frees it.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QTabWidget;
class QWidget;

class TMDIPager : public QObject {
  Q_OBJECT
 public:
  // tabs is the main window's child area (not owned); it is hidden now.
  explicit TMDIPager(QTabWidget* tabs, QObject* parent = nullptr);

  // Makes the child a page with the caption, activates it and shows the
  // tab control. A child that cannot be created (create raises or answers
  // null) gives the "System Error" box and nothing changes; the answer is
  // then null.
  QWidget* AddChild(const std::function<std::unique_ptr<QWidget>()>& create,
                    const QString& caption);
  // Asks the child to close; true when it closed (a child may refuse).
  bool CloseChild(QWidget* child);
  // Closes every child, from the last tab to the first; true when all
  // closed.
  bool CloseAll();
  // Sets the tab's and the child's caption to newName, unless newName is
  // blank after trimming; true when renamed.
  bool RenameTab(int index, const QString& newName);
  int ChildCount() const;
  QWidget* Child(int index) const;
  QWidget* ActiveChild() const;

  // The tab menu ("Close", "Rename"); it acts on the tab last right-clicked.
  QMenu* TabMenu() const { return TabMenu_; }
  // Runs the rename dialog for the tab last right-clicked.
  void RenameClicked();

 signals:
  // After a child was added or closed.
  void ChildCountChanged(int count);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChildClosed(QWidget* child);
  void ShowTabMenu(const QPoint& pos);

  QTabWidget* Tabs_;
  QMenu* TabMenu_;
  int MenuTab_ = -1;
};
