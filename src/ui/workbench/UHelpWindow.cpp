/*
 * Keeps one help window for the whole program and shows help pages in it. The window is held in a
 * guarded pointer that Qt clears when the window is deleted on close, so the next ShowPage builds
 * a fresh one. ShowPage stores the contents page, opens the requested url and brings the window to
 * the front. The text browser only displays pages: every clicked link goes through LinkClicked,
 * which keeps local pages in the window and hands other links to the desktop. The window title
 * follows each page change through the browser's sourceChanged signal.
 */
#include "UHelpWindow.h"

#include <QAction>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "UDesktopOpener.h"
#include "UMessageDlg.h"

namespace {
// A function-local static makes the pointer on first call. QPointer turns null once the window is
// destroyed, which is how Instance answers null after the user closes the window.
QPointer<THelpWindow>& TheWindow() {
  static QPointer<THelpWindow> window;
  return window;
}
}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  // Closing deletes the window, and that clears TheWindow(). Without this, a closed window would
  // live on hidden and be reused.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* bar = new QToolBar(this);
  bar->setObjectName("tlbHelp");
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  actBack = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), "Back");
  actBack->setObjectName("actHelpBack");
  actBack->setShortcut(QKeySequence::Back);
  actForward = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), "Forward");
  actForward->setObjectName("actHelpForward");
  actForward->setShortcut(QKeySequence::Forward);
  actContents = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), "Contents");
  actContents->setObjectName("actHelpContents");
  txtHelp = new QTextBrowser(this);
  txtHelp->setObjectName("txtHelp");
  // The browser does not follow links itself; anchorClicked hands each one to LinkClicked, which
  // decides where it opens.
  txtHelp->setOpenLinks(false);
  connect(txtHelp, &QTextBrowser::anchorClicked, this, &THelpWindow::LinkClicked);
  connect(txtHelp, &QTextBrowser::backwardAvailable, actBack, &QAction::setEnabled);
  connect(txtHelp, &QTextBrowser::forwardAvailable, actForward, &QAction::setEnabled);
  connect(txtHelp, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = PageTitle();
    // A page title that already contains the program's name is used as it is. Any other title gets
    // the suffix. A page without a title falls back to its file name through PageTitle, giving for
    // example "index.html - Tabulo Help".
    setWindowTitle(title.contains("Tabulo") ? title : title + " - Tabulo Help");
  });
  connect(actBack, &QAction::triggered, txtHelp, &QTextBrowser::backward);
  connect(actForward, &QAction::triggered, txtHelp, &QTextBrowser::forward);
  connect(actContents, &QAction::triggered, this, [this] { Open(Contents_); });
  // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
  // enable them once there is history.
  actBack->setEnabled(false);
  actForward->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(txtHelp, 1);
  setWindowTitle("Tabulo Help");
  resize(720, 560);
}

THelpWindow* THelpWindow::Instance() { return TheWindow().data(); }

THelpWindow* THelpWindow::ShowPage(QWidget* parent, const QUrl& url, const QUrl& contents) {
  // The new window is parented to the caller's top-level window, not to an inner widget. An
  // existing window is reused and keeps its first parent.
  if (!TheWindow()) TheWindow() = new THelpWindow(parent ? parent->window() : nullptr);
  THelpWindow* window = TheWindow();
  // The contents url is set before Open, so the Contents button always targets the url of the
  // latest call.
  window->SetContents(contents);
  window->Open(url);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void THelpWindow::Open(const QUrl& url) {
  // An invalid url, such as a default QUrl, is ignored and the current page stays.
  if (url.isValid()) txtHelp->setSource(url);
}

QUrl THelpWindow::Page() const { return txtHelp->source(); }

QString THelpWindow::PageTitle() const {
  QString title = txtHelp->documentTitle();
  return title.isEmpty() ? txtHelp->source().fileName() : title;
}

// Pages of the help (local files) open here; anything else goes to the
// desktop.
void THelpWindow::LinkClicked(const QUrl& url) {
  // Relative links are resolved against the current page: "../logon/a.html" clicked on
  // ".../help/x/b.html" gives ".../help/logon/a.html".
  const QUrl target = txtHelp->source().resolved(url);
  // A target with no scheme is treated like a local page, because it can only have come from a
  // source that had no scheme either.
  if (target.isLocalFile() || target.scheme().isEmpty()) {
    Open(target);
    return;
  }
  // TDesktopOpener::Open answers false when the desktop has nothing to open the url with; the user
  // is then told so.
  if (!TDesktopOpener::Open(target))
    TMessageDlg::ShowMessage(
        this, "There is no program on this desktop to open \"" + target.toString() + "\" with.");
}
