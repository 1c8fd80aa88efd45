// Opens a file or page with the desktop's associated program (the browser
// for help pages, the text editor for log files).
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class TDesktopOpener {
 public:
  using THandler = std::function<bool(const QUrl& url)>;

  // True when the desktop accepted the request; false where it has no
  // launcher to hand it to.
  static bool Open(const QUrl& url);
  static bool OpenFile(const QString& path);

  // Replaces the desktop (null restores it); tests record the requests.
  static void SetHandler(THandler handler);
};
