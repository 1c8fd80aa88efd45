// Alt+letter keys for a window: every button, check box, radio button and
// labelled field (a label with a buddy) gets one, so that the keyboard
// reaches each of them without the mouse, and Alt+N never types an "n"
// into the field that has the focus.
#pragma once

#include <initializer_list>

#include <QString>

class QWidget;

class TMnemonics {
 public:
  // Gives the captions of window's controls that have no "&" letter yet the
  // first free letter of their caption (a word's first letter before the
  // others), letters a caption marks itself being taken first. The
  // controls shown choose before the hidden ones; among them those in first
  // (the bottom buttons of a step: Back, Next, Cancel) come first, the rest
  // in the order they were made.
  // Captions without a free letter (" ... ") stay as they are. Calling it
  // again only fills in captions set since.
  static void Assign(QWidget* window, std::initializer_list<QWidget*> first = {});
  // The caption as it reads: without its "&" mark ("&&" gives "&").
  static QString Plain(const QString& caption);
};
