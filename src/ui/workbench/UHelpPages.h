// The help pages shipped with the program: HTML files in the "help" folder
// beside the executable, opened at a topic in the desktop browser or in
// the program's own help window.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

class THelpPages {
 public:
  // The folder of the pages: "help" beside the executable unless set.
  static QString Folder();
  static void SetFolder(const QString& folder);

  // The page of a topic such as "/logon/sqlite_logon.html"; the contents
  // page "index.html" for an empty topic or one that has no page.
  static QUrl TopicUrl(const QString& topic);
  // Opens the topic's page in the desktop's browser, or in the program's
  // own help window where the desktop has none; a missing help folder
  // raises Exception with a message that names it.
  static void ShowTopic(QWidget* parent, const QString& topic);
};
