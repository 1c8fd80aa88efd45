// The program's own window for its help pages, used where the desktop has
// no program to open them with: the page, with Back, Forward and Contents.
// Links to other pages of the help stay in the window; links out of it go
// to the desktop.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QAction;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // The one help window of the program, created on first use (parent is
  // the window it belongs to), showing url and raised to the front.
  static THelpWindow* ShowPage(QWidget* parent, const QUrl& url, const QUrl& contents);
  // The open help window, null when there is none.
  static THelpWindow* Instance();

  void SetContents(const QUrl& contents) { Contents_ = contents; }
  void Open(const QUrl& url);
  QUrl Page() const;
  QString PageTitle() const;

 private:
  void LinkClicked(const QUrl& url);

  QTextBrowser* txtHelp;
  QAction* actBack;
  QAction* actForward;
  QAction* actContents;
  QUrl Contents_;
};
