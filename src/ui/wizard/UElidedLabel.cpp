#include "UElidedLabel.h"

#include <QPainter>
#include <QStyle>

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
  // A long text must not widen the window it is in.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString TElidedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  const QString shown = ShownText();
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), alignment().toInt(), palette(), isEnabled(), shown,
                        foregroundRole());
}
