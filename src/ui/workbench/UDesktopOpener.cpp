#include "UDesktopOpener.h"

#include <QDesktopServices>

namespace {
TDesktopOpener::THandler& Handler() {
  static TDesktopOpener::THandler handler;
  return handler;
}
}  // namespace

void TDesktopOpener::SetHandler(THandler handler) { Handler() = std::move(handler); }

bool TDesktopOpener::Open(const QUrl& url) {
  if (Handler()) return Handler()(url);
  return QDesktopServices::openUrl(url);
}

bool TDesktopOpener::OpenFile(const QString& path) { return Open(QUrl::fromLocalFile(path)); }
