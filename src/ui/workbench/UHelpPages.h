// The help pages shipped with the program: HTML files opened at a topic in
// the desktop browser or in the program's own help window. They lie in the
// "help" folder beside the executable in the build folder, and in the
// program's data folder once installed.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

class THelpPages {
 public:
  // The folder of the pages unless set: FolderForProgramIn the executable's
  // folder.
  static QString Folder();
  // "help" beside the program when it holds the contents page (a build
  // folder), else the installed folder relative to the program's folder
  // ("../share/tabulo/help" from "bin"), so that any install prefix works.
  static QString FolderForProgramIn(const QString& programDir);
  static void SetFolder(const QString& folder);

  // The page of a topic such as "/logon/sqlite_logon.html"; the contents
  // page "index.html" for an empty topic or one that has no page.
  static QUrl TopicUrl(const QString& topic);
  // Opens the topic's page in the desktop's browser, or in the program's
  // own help window where the desktop has none; a missing help folder
  // raises Exception with a message that names it.
  static void ShowTopic(QWidget* parent, const QString& topic);
};
