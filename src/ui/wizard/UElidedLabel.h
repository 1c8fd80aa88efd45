// A one-line label whose text, when longer than the label is wide, shows
// with "…" at its end instead of being cut.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
 public:
  explicit TElidedLabel(QWidget* parent = nullptr);

  // The text as it is painted at the label's width now.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
