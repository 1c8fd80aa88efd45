#include "UDesktopOpener.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace {
TDesktopOpener::THandler& Handler() {
  static TDesktopOpener::THandler handler;
  return handler;
}
}  // namespace

void TDesktopOpener::SetHandler(THandler handler) { Handler() = std::move(handler); }

// The desktop opens files and pages through its launcher; where there is
// none the request fails here instead of leaving a note on the terminal.
bool TDesktopOpener::Open(const QUrl& url) {
  if (Handler()) return Handler()(url);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (QStandardPaths::findExecutable("xdg-open").isEmpty()) return false;
#endif
  return QDesktopServices::openUrl(url);
}

bool TDesktopOpener::OpenFile(const QString& path) { return Open(QUrl::fromLocalFile(path)); }
