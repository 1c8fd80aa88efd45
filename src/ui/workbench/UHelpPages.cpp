#include "UHelpPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "UDesktopOpener.h"
#include "UException.h"
#include "UHelpWindow.h"

#ifndef TABULO_INSTALLED_HELP_DIR
#define TABULO_INSTALLED_HELP_DIR "../share/tabulo/help"
#endif

namespace {
QString& FolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

QString THelpPages::Folder() {
  if (!FolderOverride().isEmpty()) return FolderOverride();
  return FolderForProgramIn(QCoreApplication::applicationDirPath());
}

QString THelpPages::FolderForProgramIn(const QString& programDir) {
  const QDir dir(programDir);
  const QString beside = dir.filePath("help");
  if (QFileInfo::exists(QDir(beside).filePath("index.html"))) return beside;
  return QDir::cleanPath(dir.filePath(TABULO_INSTALLED_HELP_DIR));
}

void THelpPages::SetFolder(const QString& folder) { FolderOverride() = folder; }

QUrl THelpPages::TopicUrl(const QString& topic) {
  QDir folder(Folder());
  QString relative = topic;
  while (relative.startsWith('/')) relative.remove(0, 1);
  // A topic never leaves the help folder.
  if (!relative.isEmpty() && !relative.contains("..")) {
    QFileInfo page(folder.filePath(relative));
    if (page.isFile()) return QUrl::fromLocalFile(page.absoluteFilePath());
  }
  return QUrl::fromLocalFile(QFileInfo(folder.filePath("index.html")).absoluteFilePath());
}

void THelpPages::ShowTopic(QWidget* parent, const QString& topic) {
  QUrl url = TopicUrl(topic);
  // Raised like every other failure of a command, so it shows in the same
  // error report.
  if (!QFileInfo::exists(url.toLocalFile()))
    throw Exception("The help pages are missing: \"" + Folder().toStdString() +
                    "\" holds no index.html. Reinstall Tabulo to get them back.");
  // Without a desktop program for the page, the program's own window shows it.
  if (TDesktopOpener::Open(url)) return;
  THelpWindow::ShowPage(parent, url, TopicUrl(QString()));
}
