/*
 * Gives keyboard mnemonics to a window's buttons and buddied plain-text labels. Assign puts the
 * caller's list first, then the other children, with visible controls ahead of hidden ones. It
 * gathers every letter already marked with "&", then marks the first free ASCII letter or digit of
 * each unmarked caption, preferring word starts. Plain removes the marks again.
 */
#include "UMnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

QString Caption(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}

void SetCaption(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
}

// The letter a caption marks with "&" ("&&" is a plain "&"); null when none.
QChar Marked(const QString& text) {
  // For "Fish && &Chips" the "&&" is skipped and 'c' is returned.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Where "&" goes in text: a word's first free letter, else any free letter;
// -1 when none is free.
qsizetype FreePlace(const QString& text, const QSet<QChar>& taken) {
  // Pass 0 takes only word starts and pass 1 any position: for "Save as" with 's' taken, pass 0
  // returns index 5.
  for (int pass = 0; pass < 2; ++pass)
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (!c.isLetterOrNumber() || c.unicode() > 127 || taken.contains(c.toLower())) continue;
      if (i > 0 && text[i - 1] == '&') continue;  // a plain "&&" before it
      const bool wordStart = i == 0 || !text[i - 1].isLetterOrNumber();
      if (pass == 0 && !wordStart) continue;
      return i;
    }
  return -1;
}

bool Takes(QWidget* w) {
  if (qobject_cast<QAbstractButton*>(w)) return true;
  auto* label = qobject_cast<QLabel*>(w);
  return label && label->buddy() && label->textFormat() != Qt::RichText;
}

}  // namespace

void TMnemonics::Assign(QWidget* window, std::initializer_list<QWidget*> first) {
  if (!window) return;
  std::vector<QWidget*> order(first.begin(), first.end());
  for (QWidget* w : window->findChildren<QWidget*>())
    if (Takes(w) && std::find(order.begin(), order.end(), w) == order.end()) order.push_back(w);
  // Controls shown now choose before those hidden (a step's unused Cancel).
  std::stable_partition(order.begin(), order.end(),
                        [window](QWidget* w) { return w && w->isVisibleTo(window); });
  // All existing marks are collected first, so a new mark never reuses a letter that a later
  // caption already claims.
  QSet<QChar> taken;
  for (QWidget* w : order)
    if (const QChar c = Marked(Caption(w)); !c.isNull()) taken.insert(c);
  for (QWidget* w : order) {
    if (!w || !Takes(w)) continue;
    const QString text = Caption(w);
    if (text.isEmpty() || !Marked(text).isNull()) continue;
    const qsizetype at = FreePlace(text, taken);
    if (at < 0) continue;
    taken.insert(text[at].toLower());
    QString marked = text;
    marked.insert(at, '&');
    SetCaption(w, marked);
  }
}

// Each "&" before another character is dropped and that character kept: "&&" gives "&", "&Save"
// gives "Save", and a trailing "&" stays.
QString TMnemonics::Plain(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}
